/*
 * Stores chat records, each with a title and a JSON body, per user, plus tag names per chat, in
 * the shared Db. read_chat decodes one row by position and serves both the full lookup and the
 * body-less list. The list selects an empty literal in place of the body so the column positions
 * stay the same. update and remove use changes() to report whether a row with the id existed.
 */
#include "store/chat_store.hpp"


namespace veltra::store {
namespace {

ChatEntry read_chat(const Stmt& s, bool with_body) {
  ChatEntry e;
  e.id = s.text(0);
  e.user_id = s.text(1);
  e.title = s.text(2);
  if (with_body) e.chat = s.text(3);
  e.created_at = s.integer(4);
  e.updated_at = s.integer(5);
  return e;
}

}  // namespace

ChatEntry ChatStore::create(const std::string& id, const std::string& user_id, const std::string& title, const std::string& chat_json) {
  auto guard = db_.lock();
  // created_at and updated_at start equal; the insert binds one timestamp to ?5 for both columns.
  ChatEntry e{id, user_id, title, chat_json, now_seconds(), 0};
  e.updated_at = e.created_at;
  db_.prepare("INSERT INTO chats (id, user_id, title, chat, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5)")
      .bind_all(e.id, e.user_id, e.title, e.chat, e.created_at)
      .run();
  return e;
}

std::optional<ChatEntry> ChatStore::find(const std::string& id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT id, user_id, title, chat, created_at, updated_at FROM chats WHERE id = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return read_chat(stmt, true);
}

std::vector<ChatEntry> ChatStore::list_for_user(const std::string& user_id) {
  auto guard = db_.lock();
  auto stmt = db_.prepare(
      "SELECT id, user_id, title, '', created_at, updated_at FROM chats WHERE user_id = ?1 "
      "ORDER BY updated_at DESC, created_at DESC, id");
  stmt.bind(1, user_id);
  std::vector<ChatEntry> out;
  while (stmt.step()) out.push_back(read_chat(stmt, false));
  return out;
}

bool ChatStore::update(const std::string& id, const std::string& title, const std::string& chat_json) {
  auto guard = db_.lock();
  db_.prepare("UPDATE chats SET title = ?2, chat = ?3, updated_at = ?4 WHERE id = ?1")
      .bind_all(id, title, chat_json, now_seconds())
      .run();
  // changes() counts the rows touched by this UPDATE, so false means no chat had this id.
  return db_.changes() == 1;
}

bool ChatStore::remove(const std::string& id) {
  auto guard = db_.lock();
  db_.prepare("DELETE FROM chats WHERE id = ?1").bind(1, id).run();
  return db_.changes() == 1;
}

std::vector<std::string> ChatStore::tags(const std::string& chat_id) {
  auto guard = db_.lock();
  // Tags come back in the order they were added, then by name when times are equal.
  auto stmt = db_.prepare("SELECT name FROM chat_tags WHERE chat_id = ?1 ORDER BY created_at, name");
  stmt.bind(1, chat_id);
  std::vector<std::string> out;
  while (stmt.step()) out.push_back(stmt.text(0));
  return out;
}

void ChatStore::add_tag(const std::string& chat_id, const std::string& name) {
  auto guard = db_.lock();
  // INSERT OR IGNORE skips a row that violates a table constraint instead of throwing.
  db_.prepare("INSERT OR IGNORE INTO chat_tags (chat_id, name, created_at) VALUES (?1, ?2, ?3)")
      .bind_all(chat_id, name, now_seconds())
      .run();
}

}  // namespace veltra::store
