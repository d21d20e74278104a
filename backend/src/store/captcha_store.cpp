/*
 * Keeps slide-check tokens and one-time sign-in codes in the shared Db, storing their SHA-256
 * hashes rather than the values. A slide token is issued for a phone and later consumed once by a
 * single conditional update. A code is created per phone, which marks that phone's earlier codes
 * used; it is then looked up, counted on each attempt and marked used. Every method holds the Db
 * lock for its whole body.
 */
#include "store/captcha_store.hpp"

#include "util/crypto.hpp"
#include "util/ids.hpp"

namespace veltra::store {
namespace {

constexpr const char* kColumns = "id, phone, code_hash, created_at, expires_at, attempts, used";

// Positional: the order of kColumns must match Captcha's member order.
Captcha read_captcha(const Stmt& s) {
  return Captcha{s.text(0), s.text(1), s.text(2), s.integer(3), s.integer(4), static_cast<int>(s.integer(5)),
                 s.integer(6) != 0};
}

}  // namespace

std::string CaptchaStore::hash_code(const std::string& captcha_id, const std::string& code) {
  // Salting with the id keeps equal codes of different requests apart.
  return crypto::sha256_hex(captcha_id + ":" + code);
}

std::string CaptchaStore::issue_slide_token(const std::string& phone, int64_t lifetime_seconds) {
  auto guard = db_.lock();
  // Only the caller receives the plain token; the table keeps its hash.
  std::string token = crypto::random_hex(24);
  const int64_t now = now_seconds();
  // Each issue first deletes every token whose expiry has passed.
  db_.prepare("DELETE FROM slide_tokens WHERE expires_at <= ?1").bind(1, now).run();
  db_.prepare("INSERT INTO slide_tokens (token_hash, phone, expires_at) VALUES (?1, ?2, ?3)")
      .bind_all(crypto::sha256_hex(token), phone, now + lifetime_seconds)
      .run();
  return token;
}

bool CaptchaStore::consume_slide_token(const std::string& token, const std::string& phone) {
  auto guard = db_.lock();
  // The check and the mark happen in one UPDATE, so a token can be consumed at most once, and
  // changes() reports whether a row matched. A token expiring exactly now is rejected because the
  // test is expires_at > now.
  db_.prepare("UPDATE slide_tokens SET used = 1 WHERE token_hash = ?1 AND phone = ?2 AND used = 0 AND expires_at > ?3")
      .bind_all(crypto::sha256_hex(token), phone, now_seconds())
      .run();
  return db_.changes() == 1;
}

Captcha CaptchaStore::create(const std::string& phone, const std::string& code, int64_t lifetime_seconds) {
  auto guard = db_.lock();
  Captcha c;
  c.id = new_uuid();
  c.phone = phone;
  // The id is assigned before hashing because the hash is salted with it.
  c.code_hash = hash_code(c.id, code);
  c.created_at = now_seconds();
  // With a lifetime of 300, the code stays usable while the current second is below created_at +
  // 300.
  c.expires_at = c.created_at + lifetime_seconds;
  Transaction tx(db_);
  // A new code replaces the older ones of the same number.
  db_.prepare("UPDATE captchas SET used = 1 WHERE phone = ?1").bind(1, phone).run();
  db_.prepare("INSERT INTO captchas (id, phone, code_hash, created_at, expires_at) VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind_all(c.id, c.phone, c.code_hash, c.created_at, c.expires_at)
      .run();
  tx.commit();
  return c;
}

std::optional<Captcha> CaptchaStore::find(const std::string& id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kColumns + " FROM captchas WHERE id = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return read_captcha(stmt);
}

std::optional<Captcha> CaptchaStore::latest_for_phone(const std::string& phone) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM captchas WHERE phone = ?1 ORDER BY created_at DESC, rowid DESC LIMIT 1");
  stmt.bind(1, phone);
  if (!stmt.step()) return std::nullopt;
  return read_captcha(stmt);
}

std::optional<Captcha> CaptchaStore::unused_for_phone(const std::string& phone) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM captchas WHERE phone = ?1 AND used = 0 AND expires_at > ?2 "
                          "ORDER BY created_at DESC, rowid DESC LIMIT 1");
  stmt.bind_all(phone, now_seconds());
  if (!stmt.step()) return std::nullopt;
  return read_captcha(stmt);
}

void CaptchaStore::record_attempt(const std::string& id) {
  auto guard = db_.lock();
  db_.prepare("UPDATE captchas SET attempts = attempts + 1 WHERE id = ?1").bind(1, id).run();
}

void CaptchaStore::mark_used(const std::string& id) {
  auto guard = db_.lock();
  db_.prepare("UPDATE captchas SET used = 1 WHERE id = ?1").bind(1, id).run();
}

}  // namespace veltra::store
