/*
 * Stores accounts, login sessions, per-user API keys and a small key/value settings table. All of
 * it goes through one shared Db, and each public method takes its lock. User rows are read through
 * kUserColumns and read_user, which must stay in step. Session tokens go to callers in raw form
 * while only their SHA-256 hashes are stored, so user_for_token has to hash a token before it
 * looks it up.
 */
#include "store/user_store.hpp"

#include "util/crypto.hpp"
#include "util/ids.hpp"

namespace veltra::store {
namespace {

// The indices in read_user follow this order. COALESCE turns a NULL api_key into "".
constexpr const char* kUserColumns =
    "id, name, email, phone, role, profile_image_url, group_names, industry, profession, "
    "rejection_reason, sources, password_hash, COALESCE(api_key, ''), created_at, updated_at, "
    "last_active_at";

User read_user(const Stmt& s) {
  User u;
  u.id = s.text(0);
  u.name = s.text(1);
  u.email = s.text(2);
  u.phone = s.text(3);
  u.role = s.text(4);
  u.profile_image_url = s.text(5);
  u.group = s.text(6);
  u.industry = s.text(7);
  u.profession = s.text(8);
  u.rejection_reason = s.text(9);
  u.sources = s.text(10);
  u.password_hash = s.text(11);
  u.api_key = s.text(12);
  u.created_at = s.integer(13);
  u.updated_at = s.integer(14);
  u.last_active_at = s.integer(15);
  return u;
}

}  // namespace

User UserStore::create(User u) {
  auto guard = db_.lock();
  if (u.id.empty()) u.id = new_uuid();
  const int64_t now = now_seconds();
  // All three times share one `now`, bound once as ?13. The API key is never inserted, so a new
  // user starts without one.
  u.created_at = u.updated_at = u.last_active_at = now;
  db_.prepare(
         "INSERT INTO users (id, name, email, phone, role, profile_image_url, group_names, industry, "
         "profession, rejection_reason, sources, password_hash, created_at, updated_at, last_active_at) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13, ?13)")
      .bind_all(u.id, u.name, u.email, u.phone, u.role, u.profile_image_url, u.group, u.industry,
                u.profession, u.rejection_reason, u.sources, u.password_hash, now)
      .run();
  return u;
}

// `column` is joined into the SQL text, while `value` is always bound as a parameter.
std::optional<User> UserStore::find_where(const char* column, const std::string& value) {
  auto guard = db_.lock();
  // column is one of our own literals, never client text.
  auto stmt = db_.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?1");
  stmt.bind(1, value);
  if (!stmt.step()) return std::nullopt;
  return read_user(stmt);
}

std::optional<User> UserStore::find(const std::string& id) { return find_where("id", id); }

std::optional<User> UserStore::find_by_phone(const std::string& phone) {
  // Without this guard, an empty phone would match the first account that has an empty phone
  // stored. find_by_email guards empty e-mails the same way.
  if (phone.empty()) return std::nullopt;
  return find_where("phone", phone);
}

std::optional<User> UserStore::find_by_email(const std::string& email) {
  if (email.empty()) return std::nullopt;
  return find_where("email", email);
}

// Role, password hash, API key and rejection reason are left untouched. `updated_at` is set to the
// current time.
void UserStore::save_profile(const User& u) {
  auto guard = db_.lock();
  db_.prepare(
         "UPDATE users SET name = ?2, email = ?3, phone = ?4, profile_image_url = ?5, group_names = ?6, "
         "industry = ?7, profession = ?8, sources = ?9, updated_at = ?10 WHERE id = ?1")
      .bind_all(u.id, u.name, u.email, u.phone, u.profile_image_url, u.group, u.industry, u.profession,
                u.sources, now_seconds())
      .run();
}

void UserStore::set_role(const std::string& id, const std::string& role) {
  auto guard = db_.lock();
  db_.prepare("UPDATE users SET role = ?2, updated_at = ?3 WHERE id = ?1").bind_all(id, role, now_seconds()).run();
}

void UserStore::set_password_hash(const std::string& id, const std::string& hash) {
  auto guard = db_.lock();
  db_.prepare("UPDATE users SET password_hash = ?2, updated_at = ?3 WHERE id = ?1")
      .bind_all(id, hash, now_seconds())
      .run();
}

std::string UserStore::create_session(const std::string& user_id, int64_t lifetime_seconds) {
  auto guard = db_.lock();
  // The token is 32 random bytes, which is 64 hex characters.
  std::string token = crypto::random_hex(32);
  const int64_t now = now_seconds();
  db_.prepare("INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)")
      .bind_all(crypto::sha256_hex(token), user_id, now, now + lifetime_seconds)
      .run();
  return token;
}

std::optional<User> UserStore::user_for_token(const std::string& token) {
  if (token.empty()) return std::nullopt;
  auto guard = db_.lock();
  const int64_t now = now_seconds();
  auto stmt = db_.prepare("SELECT user_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2");
  stmt.bind_all(crypto::sha256_hex(token), now);
  if (!stmt.step()) return std::nullopt;
  // find() takes the database lock again while this method already holds it.
  auto user = find(stmt.text(0));
  // Activity is recorded at most once a minute so that reads stay cheap.
  if (user && now - user->last_active_at >= 60) {
    db_.prepare("UPDATE users SET last_active_at = ?2 WHERE id = ?1").bind_all(user->id, now).run();
    user->last_active_at = now;
  }
  return user;
}

void UserStore::end_sessions(const std::string& user_id) {
  auto guard = db_.lock();
  // This removes every session the user has, signing out all their devices at once.
  db_.prepare("DELETE FROM sessions WHERE user_id = ?1").bind(1, user_id).run();
}

KeyResult UserStore::set_api_key(const std::string& user_id, const std::optional<std::string>& key) {
  auto guard = db_.lock();
  // An empty optional clears the key. The column then reads back as "" through the COALESCE in
  // kUserColumns.
  if (key) {
    auto owner = db_.prepare("SELECT id FROM users WHERE api_key = ?1");
    owner.bind(1, *key);
    // A key the same user already owns passes the check, so setting it again returns ok.
    if (owner.step() && owner.text(0) != user_id) return KeyResult::taken;
  }
  auto stmt = db_.prepare("UPDATE users SET api_key = ?2, updated_at = ?3 WHERE id = ?1");
  stmt.bind(1, user_id).bind_optional(2, key).bind(3, now_seconds());
  stmt.run();
  // Zero changed rows means no account has that id.
  return db_.changes() == 1 ? KeyResult::ok : KeyResult::no_user;
}

void UserStore::merge_guest_into(const std::string& guest_id, const std::string& user_id) {
  auto guard = db_.lock();
  // With the transaction, the moves and the delete either all happen or none do.
  Transaction tx(db_);
  db_.prepare("UPDATE chats SET user_id = ?2 WHERE user_id = ?1").bind_all(guest_id, user_id).run();
  // A favourite the account already has wins over the guest's copy.
  db_.prepare(
         "UPDATE OR IGNORE favorites SET user_id = ?2 WHERE user_id = ?1")
      .bind_all(guest_id, user_id)
      .run();
  db_.prepare("UPDATE uploads SET user_id = ?2 WHERE user_id = ?1").bind_all(guest_id, user_id).run();
  // The guest is deleted only after all of its rows have been moved.
  db_.prepare("DELETE FROM users WHERE id = ?1").bind(1, guest_id).run();
  tx.commit();
}

std::string UserStore::setting(const std::string& key, const std::string& fallback) {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT value FROM settings WHERE key = ?1");
  stmt.bind(1, key);
  return stmt.step() ? stmt.text(0) : fallback;
}

void UserStore::set_setting(const std::string& key, const std::string& value) {
  auto guard = db_.lock();
  // Inserts the key, or replaces the value when the key already exists.
  db_.prepare("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2")
      .bind_all(key, value)
      .run();
}

}  // namespace veltra::store
