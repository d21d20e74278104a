/*
 * Stores agent applications, agents, users' favourites, agent types and conversation messages in
 * the shared Db. Each public method holds the Db's recursive lock for its whole body, so
 * add_favorite can call favorite_for, and init_predefined can call add_favorite, while already
 * holding it. Rows are decoded by fixed column positions, so each SELECT column list must stay in
 * step with the reader that decodes it. Conversations are opened against an application; their
 * messages are appended with rising sequence numbers and read back as the newest turns in order.
 */
#include "store/agent_store.hpp"

#include "util/ids.hpp"

namespace veltra::store {
namespace {

// Kept as macros rather than one constant so that market can splice an extra column between the
// field list and the FROM clause by literal concatenation. Positions 0 to 16 are the ones
// read_agent expects.
#define AGENT_FIELDS                                                                              \
  "SELECT a.id, a.user_id, a.app_id, p.api_key, a.name, a.description, a.icon, a.prologue, a.version, " \
  "a.developer, a.tag, a.type, a.system_prompt, a.prompt, a.dialogue_number, a.predefined, a.created_at "
#define AGENT_FROM "FROM agents a JOIN applications p ON p.id = a.app_id "
constexpr const char* kAgentSelect = AGENT_FIELDS AGENT_FROM;

// api_key comes from the joined applications row, not from the agents table.
Agent read_agent(const Stmt& s) {
  Agent a;
  a.id = s.text(0);
  a.user_id = s.text(1);
  a.app_id = s.text(2);
  a.api_key = s.text(3);
  a.name = s.text(4);
  a.desc = s.text(5);
  a.icon = s.text(6);
  a.prologue = s.text(7);
  a.version = s.text(8);
  a.developer = s.text(9);
  a.tag = s.text(10);
  a.type = s.text(11);
  a.system_prompt = s.text(12);
  a.prompt = s.text(13);
  a.dialogue_number = static_cast<int>(s.integer(14));
  a.predefined = s.integer(15) != 0;
  a.created_at = s.integer(16);
  return a;
}

constexpr const char* kAppColumns =
    "id, api_key, name, description, prologue, icon, system_prompt, dialogue_number, created_at";

// Builds the result positionally, so the order of kAppColumns must match the order of
// Application's members.
Application read_application(const Stmt& s) {
  return Application{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4),
                     s.text(5), s.text(6), static_cast<int>(s.integer(7)), s.integer(8)};
}

constexpr const char* kFavoriteColumns = "id, user_id, agent_id, is_use, pinned, note, created_at, used_at";

// Likewise positional against kFavoriteColumns. is_use and pinned are stored as integers and read
// as true when non-zero.
Favorite read_favorite(const Stmt& s) {
  return Favorite{s.text(0), s.text(1), s.text(2), s.integer(3) != 0,
                  s.integer(4) != 0, s.text(5), s.integer(6), s.integer(7)};
}

}  // namespace

// Keeps a caller-given id and generates one only when it is empty; created_at is always
// overwritten with the current time in seconds.
Application AgentStore::create_application(Application app) {
  auto guard = db_.lock();
  if (app.id.empty()) app.id = new_uuid();
  app.created_at = now_seconds();
  db_.prepare(
         "INSERT INTO applications (id, api_key, name, description, prologue, icon, system_prompt, "
         "dialogue_number, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .bind_all(app.id, app.api_key, app.name, app.desc, app.prologue, app.icon, app.system_prompt,
                app.dialogue_number, app.created_at)
      .run();
  return app;
}

std::optional<Application> AgentStore::find_application(const std::string& id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kAppColumns + " FROM applications WHERE id = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return read_application(stmt);
}

std::optional<Application> AgentStore::application_for_key(const std::string& api_key) {
  // An empty key returns nothing without querying, so an empty api_key never matches an
  // application.
  if (api_key.empty()) return std::nullopt;
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kAppColumns + " FROM applications WHERE api_key = ?1");
  stmt.bind(1, api_key);
  if (!stmt.step()) return std::nullopt;
  return read_application(stmt);
}

Agent AgentStore::create_agent(Agent a) {
  auto guard = db_.lock();
  if (a.id.empty()) a.id = new_uuid();
  a.created_at = now_seconds();
  db_.prepare(
         "INSERT INTO agents (id, user_id, app_id, name, description, icon, prologue, version, developer, tag, "
         "type, system_prompt, prompt, dialogue_number, predefined, created_at) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)")
      .bind_all(a.id, a.user_id, a.app_id, a.name, a.desc, a.icon, a.prologue, a.version, a.developer, a.tag,
                a.type, a.system_prompt, a.prompt, a.dialogue_number, a.predefined, a.created_at)
      .run();
  return a;
}

std::optional<Agent> AgentStore::find_agent(const std::string& id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string(kAgentSelect) + "WHERE a.id = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return read_agent(stmt);
}

std::vector<Agent> AgentStore::market(const std::string& user_id) {
  auto guard = db_.lock();
  // The left join keeps every agent. Column 17 holds the user's favourite id, or an empty string
  // when the user has no favourite for that agent. Predefined agents come first, then agents in
  // creation order, with rowid breaking ties.
  auto stmt = db_.prepare(AGENT_FIELDS ", COALESCE(f.id, '') " AGENT_FROM
                          "LEFT JOIN favorites f ON f.agent_id = a.id AND f.user_id = ?1 "
                          "ORDER BY a.predefined DESC, a.created_at, a.rowid");
  stmt.bind(1, user_id);
  std::vector<Agent> out;
  while (stmt.step()) {
    out.push_back(read_agent(stmt));
    out.back().favorite_id = stmt.text(17);
  }
  return out;
}

std::pair<Favorite, bool> AgentStore::add_favorite(const std::string& user_id, const std::string& agent_id) {
  auto guard = db_.lock();
  // Returns the existing favourite with false instead of inserting, so repeated calls through this
  // method add no second row.
  if (auto existing = favorite_for(user_id, agent_id)) return {*existing, false};
  // The returned favourite starts unused and unpinned, with an empty note and used_at 0. Only the
  // id, user, agent and created_at are written by the insert.
  Favorite f{new_uuid(), user_id, agent_id, false, false, "", now_seconds(), 0};
  db_.prepare("INSERT INTO favorites (id, user_id, agent_id, created_at) VALUES (?1, ?2, ?3, ?4)")
      .bind_all(f.id, f.user_id, f.agent_id, f.created_at)
      .run();
  return {f, true};
}

std::optional<Favorite> AgentStore::find_favorite(const std::string& id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kFavoriteColumns + " FROM favorites WHERE id = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return read_favorite(stmt);
}

std::optional<Favorite> AgentStore::favorite_for(const std::string& user_id, const std::string& agent_id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kFavoriteColumns +
                          " FROM favorites WHERE user_id = ?1 AND agent_id = ?2");
  stmt.bind_all(user_id, agent_id);
  if (!stmt.step()) return std::nullopt;
  return read_favorite(stmt);
}

std::vector<Favorite> AgentStore::favorites(const std::string& user_id, bool used_only) {
  auto guard = db_.lock();
  // With used_only false, the ?2 = 0 test lets every row through and the CASE gives NULL for all
  // rows, so ordering falls to pinned first and then creation order. With used_only true, only
  // in-use favourites are returned, most recently used first.
  auto stmt = db_.prepare(std::string("SELECT ") + kFavoriteColumns +
                          " FROM favorites WHERE user_id = ?1 AND (?2 = 0 OR is_use = 1) "
                          "ORDER BY CASE WHEN ?2 = 1 THEN used_at END DESC, pinned DESC, created_at, rowid");
  stmt.bind_all(user_id, used_only);
  std::vector<Favorite> out;
  while (stmt.step()) out.push_back(read_favorite(stmt));
  return out;
}

void AgentStore::set_favorite_use(const std::string& id, bool is_use) {
  auto guard = db_.lock();
  // used_at is written in milliseconds, unlike created_at, which is in seconds; switching use off
  // resets it to 0.
  db_.prepare("UPDATE favorites SET is_use = ?2, used_at = ?3 WHERE id = ?1")
      .bind_all(id, is_use, is_use ? now_millis() : int64_t{0})
      .run();
}

int AgentStore::init_predefined(const std::string& user_id) {
  auto guard = db_.lock();
  std::vector<std::string> missing;
  // Collects the missing agent ids first and adds the favourites after the query is drained. The
  // returned count is the number this query found: 3 predefined agents with 1 already favourited
  // gives 2.
  auto stmt = db_.prepare(
      "SELECT a.id FROM agents a WHERE a.predefined = 1 AND NOT EXISTS "
      "(SELECT 1 FROM favorites f WHERE f.user_id = ?1 AND f.agent_id = a.id) ORDER BY a.created_at, a.rowid");
  stmt.bind(1, user_id);
  while (stmt.step()) missing.push_back(stmt.text(0));
  for (const auto& agent_id : missing) add_favorite(user_id, agent_id);
  return static_cast<int>(missing.size());
}

std::optional<AgentType> AgentStore::find_type(const std::string& backend_value) {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT backend_value, label, backend_args FROM agent_types WHERE backend_value = ?1");
  stmt.bind(1, backend_value);
  if (!stmt.step()) return std::nullopt;
  return AgentType{stmt.text(0), stmt.text(1), stmt.text(2)};
}

void AgentStore::upsert_type(const AgentType& t) {
  auto guard = db_.lock();
  // Keyed on backend_value: a new value inserts a row, and an existing one has its label and
  // arguments replaced.
  db_.prepare(
         "INSERT INTO agent_types (backend_value, label, backend_args) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(backend_value) DO UPDATE SET label = ?2, backend_args = ?3")
      .bind_all(t.backend_value, t.label, t.backend_args)
      .run();
}

// Each call creates a fresh conversation id; app_id is stored as given.
std::string AgentStore::open_conversation(const std::string& app_id) {
  auto guard = db_.lock();
  std::string id = new_uuid();
  db_.prepare("INSERT INTO conversations (id, app_id, created_at) VALUES (?1, ?2, ?3)")
      .bind_all(id, app_id, now_seconds())
      .run();
  return id;
}

std::optional<std::string> AgentStore::conversation_app(const std::string& conversation_id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT app_id FROM conversations WHERE id = ?1");
  stmt.bind(1, conversation_id);
  if (!stmt.step()) return std::nullopt;
  return stmt.text(0);
}

std::vector<ConversationTurn> AgentStore::conversation_history(const std::string& conversation_id, int max_turns) {
  auto guard = db_.lock();
  // The inner query takes the newest max_turns * 2 messages by seq, and the outer query puts them
  // back in ascending order. For example, max_turns 3 returns the last 6 messages, oldest first.
  // The limit is widened to 64 bits before doubling.
  auto stmt = db_.prepare(
      "SELECT role, content FROM (SELECT seq, role, content FROM conversation_messages "
      "WHERE conversation_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq");
  stmt.bind(1, conversation_id).bind(2, static_cast<int64_t>(max_turns) * 2);
  std::vector<ConversationTurn> out;
  while (stmt.step()) out.push_back({stmt.text(0), stmt.text(1)});
  return out;
}

void AgentStore::append_turns(const std::string& conversation_id, const std::vector<ConversationTurn>& turns) {
  auto guard = db_.lock();
  // All turns go in under one transaction, so either every turn of the call is stored or, if an
  // insert throws, none is.
  Transaction tx(db_);
  // Numbering continues from the conversation's highest seq, or from 0 when it has none: with seq
  // 4 stored, two new turns get 5 and 6.
  auto next = db_.prepare("SELECT COALESCE(MAX(seq), 0) FROM conversation_messages WHERE conversation_id = ?1");
  next.bind(1, conversation_id);
  next.step();
  int64_t seq = next.integer(0);
  for (const auto& turn : turns)
    db_.prepare("INSERT INTO conversation_messages (conversation_id, seq, role, content) VALUES (?1, ?2, ?3, ?4)")
        .bind_all(conversation_id, ++seq, turn.role, turn.content)
        .run();
  tx.commit();
}

}  // namespace veltra::store
