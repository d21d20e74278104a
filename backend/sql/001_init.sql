-- Accounts, sessions and the one-time codes of phone sign-in.
CREATE TABLE settings (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE users (
  id                TEXT PRIMARY KEY,
  name              TEXT NOT NULL,
  email             TEXT NOT NULL DEFAULT '',
  phone             TEXT NOT NULL DEFAULT '',
  role              TEXT NOT NULL,
  profile_image_url TEXT NOT NULL DEFAULT '/user.png',
  group_names       TEXT NOT NULL DEFAULT '',
  industry          TEXT NOT NULL DEFAULT '',
  profession        TEXT NOT NULL DEFAULT '',
  rejection_reason  TEXT NOT NULL DEFAULT '',
  sources           TEXT NOT NULL DEFAULT '',
  password_hash     TEXT NOT NULL DEFAULT '',
  api_key           TEXT,
  created_at        INTEGER NOT NULL,
  updated_at        INTEGER NOT NULL,
  last_active_at    INTEGER NOT NULL
);
CREATE UNIQUE INDEX users_phone ON users(phone) WHERE phone <> '';
CREATE UNIQUE INDEX users_email ON users(email) WHERE email <> '';
CREATE UNIQUE INDEX users_api_key ON users(api_key) WHERE api_key IS NOT NULL;

CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);

CREATE TABLE slide_tokens (
  token_hash TEXT PRIMARY KEY,
  phone      TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE captchas (
  id         TEXT PRIMARY KEY,
  phone      TEXT NOT NULL,
  code_hash  TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts   INTEGER NOT NULL DEFAULT 0,
  used       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX captchas_phone ON captchas(phone, created_at);

-- Chats: the client owns the record's shape, so it is kept as JSON text.
CREATE TABLE chats (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title      TEXT NOT NULL,
  chat       TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX chats_user ON chats(user_id, updated_at);

CREATE TABLE chat_tags (
  chat_id    TEXT NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  name       TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (chat_id, name)
);

-- Agent applications (the agent surface), the market catalogue and each user's favourites.
CREATE TABLE applications (
  id              TEXT PRIMARY KEY,
  api_key         TEXT NOT NULL UNIQUE,
  name            TEXT NOT NULL,
  description     TEXT NOT NULL DEFAULT '',
  prologue        TEXT NOT NULL DEFAULT '',
  icon            TEXT NOT NULL DEFAULT '/ui/favicon.ico',
  system_prompt   TEXT NOT NULL DEFAULT '',
  dialogue_number INTEGER NOT NULL DEFAULT 5,
  created_at      INTEGER NOT NULL
);

CREATE TABLE conversations (
  id         TEXT PRIMARY KEY,
  app_id     TEXT NOT NULL REFERENCES applications(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);

CREATE TABLE conversation_messages (
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  seq             INTEGER NOT NULL,
  role            TEXT NOT NULL,
  content         TEXT NOT NULL,
  PRIMARY KEY (conversation_id, seq)
);

CREATE TABLE agents (
  id              TEXT PRIMARY KEY,
  user_id         TEXT NOT NULL,
  app_id          TEXT NOT NULL REFERENCES applications(id),
  name            TEXT NOT NULL,
  description     TEXT NOT NULL DEFAULT '',
  icon            TEXT NOT NULL DEFAULT '',
  prologue        TEXT NOT NULL DEFAULT '',
  version         TEXT NOT NULL DEFAULT 'v1.0',
  developer       TEXT NOT NULL DEFAULT '',
  tag             TEXT NOT NULL DEFAULT '[]',
  type            TEXT NOT NULL DEFAULT 'normal',
  system_prompt   TEXT NOT NULL DEFAULT '',
  prompt          TEXT NOT NULL DEFAULT '',
  dialogue_number INTEGER NOT NULL DEFAULT 5,
  predefined      INTEGER NOT NULL DEFAULT 0,
  created_at      INTEGER NOT NULL
);

CREATE TABLE favorites (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  agent_id   TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  is_use     INTEGER NOT NULL DEFAULT 0,
  pinned     INTEGER NOT NULL DEFAULT 0,
  note       TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  used_at    INTEGER NOT NULL DEFAULT 0,
  UNIQUE (user_id, agent_id)
);

-- Built-in agent types the composer looks up by key.
CREATE TABLE agent_types (
  backend_value TEXT PRIMARY KEY,
  label         TEXT NOT NULL,
  backend_args  TEXT NOT NULL
);

-- Uploaded files live on disk under server-chosen names; this table maps them to owners.
CREATE TABLE uploads (
  id              TEXT PRIMARY KEY,
  user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind            TEXT NOT NULL,
  stored_name     TEXT NOT NULL UNIQUE,
  original_name   TEXT NOT NULL,
  content_type    TEXT NOT NULL,
  size            INTEGER NOT NULL,
  collection_name TEXT NOT NULL DEFAULT '',
  text            TEXT NOT NULL DEFAULT '',
  created_at      INTEGER NOT NULL
);
CREATE INDEX uploads_collection ON uploads(collection_name);

CREATE TABLE samples (
  id           TEXT PRIMARY KEY,
  user_id      TEXT NOT NULL,
  name         TEXT NOT NULL,
  content      TEXT NOT NULL,
  abstract     TEXT NOT NULL DEFAULT '',
  industry     TEXT NOT NULL DEFAULT '',
  category     TEXT NOT NULL DEFAULT 'other',
  tag          TEXT NOT NULL DEFAULT '[]',
  placeholders TEXT NOT NULL DEFAULT '[]',
  created_at   INTEGER NOT NULL,
  updated_at   INTEGER NOT NULL
);
CREATE INDEX samples_order ON samples(created_at, id);
