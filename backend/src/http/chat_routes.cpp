/*
 * Registers the chat endpoints, which create, list, share, tag, read, merge-update and delete
 * chats held in services.chats. Every handler first resolves the session with require_user and
 * simply returns when that fails, because the error is already written. Handlers on one chat then
 * go through owned_chat, which answers 404 for missing or foreign chats. Bodies arrive wrapped as
 * {"chat": {...}} and are unwrapped by chat_member. A chat is stored as its serialized JSON record
 * plus id, owner and title. POST /new is registered before the generic POST pattern because "new"
 * also matches ([^/]+), and the first matching handler wins.
 */
#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"
#include "util/ids.hpp"

namespace veltra::http {
namespace {

// Title stored when the client's chat record has no string "title" member.
constexpr const char* kDefaultTitle = "新的会话";

// The chat, when the caller owns it (administrators may read anyone's); otherwise a 404 is sent.
std::optional<ChatEntry> owned_chat(Services& services, const User& user, const std::string& id,
                                    httplib::Response& res) {
  auto entry = services.chats.find(id);
  // A foreign chat is answered like a missing one so that ids cannot be probed.
  if (!entry || (entry->user_id != user.id && !user.is_admin())) {
    send_error(res, 404, "Chat not found");
    return std::nullopt;
  }
  // The entry is returned by value, so the update route can change its fields before writing them
  // back.
  return entry;
}

// Parses the body as an object, then requires a member "chat" that is itself an object, and
// returns a copy of it. On either failure the response already carries a 400.
std::optional<json> chat_member(const httplib::Request& req, httplib::Response& res) {
  auto body = parse_object(req, res);
  if (!body) return std::nullopt;
  auto chat = body->find("chat");
  if (chat == body->end() || !chat->is_object()) {
    send_error(res, 400, "Body must be {\"chat\": {...}}");
    return std::nullopt;
  }
  return *chat;
}

// An empty list gives an empty JSON array rather than null.
json summaries(const std::vector<ChatEntry>& entries) {
  json out = json::array();
  for (const auto& e : entries) out.push_back(chat_summary_json(e));
  return out;
}

}  // namespace

void register_chat_routes(httplib::Server& server, Services& services) {
  server.Post("/api/v1/chats/new", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto chat = chat_member(req, res);
    if (!chat) return;
    // The record carries the id the backend assigns.
    (*chat)["id"] = new_uuid();
    // The generated id is both written into the record and passed as the key, so any "id" sent by
    // the client is overwritten and the stored JSON agrees with the store's key.
    auto entry = services.chats.create((*chat)["id"], user->id, str_member(*chat, "title", kDefaultTitle), dump(*chat));
    send_json(res, 200, chat_entry_json(entry));
  });

  server.Get("/api/v1/chats/", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    // Lists only the caller's own chats; other users' lists go through the /list/user route.
    send_json(res, 200, summaries(services.chats.list_for_user(user->id)));
  });

  server.Get(R"(/api/v1/chats/list/user/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    const std::string owner = req.matches[1];
    // A foreign owner id is refused with a typed 403, unlike single-chat routes, which answer 404.
    if (!is_self_or_admin(*user, owner)) return send_typed_error(res, 403, "ACCESS_PROHIBITED");
    send_json(res, 200, summaries(services.chats.list_for_user(owner)));
  });

  // The share id of a chat is its id; any signed-in user holding the link may read it.
  server.Get(R"(/api/v1/chats/share/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = services.chats.find(req.matches[1]);
    // No owner check is made here, so only a missing id gives 404.
    if (!entry) return send_error(res, 404, "Chat not found");
    send_json(res, 200, chat_entry_json(*entry));
  });

  server.Get(R"(/api/v1/chats/([^/]+)/tags)", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = owned_chat(services, *user, req.matches[1], res);
    if (!entry) return;
    json tags = json::array();
    // Each tag name becomes {name, chat_id}; a chat without tags gives [].
    for (const auto& name : services.chats.tags(entry->id)) tags.push_back({{"name", name}, {"chat_id", entry->id}});
    send_json(res, 200, tags);
  });

  server.Post(R"(/api/v1/chats/([^/]+)/tags)", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = owned_chat(services, *user, req.matches[1], res);
    if (!entry) return;
    auto body = parse_object(req, res);
    if (!body) return;
    std::string name = str_member(*body, "name");
    // The limit counts bytes, not characters: 34 three-byte UTF-8 characters make 102 bytes and
    // are refused.
    if (name.empty() || name.size() > 100) return send_error(res, 400, "Tag name must be 1 to 100 bytes");
    services.chats.add_tag(entry->id, name);
    send_json(res, 200, {{"name", name}, {"chat_id", entry->id}});
  });

  server.Get(R"(/api/v1/chats/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = owned_chat(services, *user, req.matches[1], res);
    if (!entry) return;
    send_json(res, 200, chat_entry_json(*entry));
  });

  // Merge update: given top-level members replace the stored ones, the rest are kept.
  server.Post(R"(/api/v1/chats/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = owned_chat(services, *user, req.matches[1], res);
    if (!entry) return;
    auto patch = chat_member(req, res);
    if (!patch) return;
    json record = parse_or(entry->chat, json::object());
    // A stored value that parses but is not an object (an array, say) is replaced by an empty
    // object, so the patch still has something to merge into.
    if (!record.is_object()) record = json::object();
    // The merge is shallow: stored {"title":"A","messages":[...]} patched with {"title":"B"}
    // becomes {"title":"B","messages":[...]}, while a nested object in the patch replaces the
    // stored one whole.
    for (auto& [key, value] : patch->items()) record[key] = value;
    // Restored after the merge so that a patch cannot change the record's id.
    record["id"] = entry->id;
    // Keeps the previous title when the merged record has no string title.
    entry->title = str_member(record, "title", entry->title);
    entry->chat = dump(record);
    // update can report failure if the chat disappeared after owned_chat found it.
    if (!services.chats.update(entry->id, entry->title, entry->chat)) return send_error(res, 404, "Chat not found");
    // The stored entry is read again so the response shows what the store now holds.
    send_json(res, 200, chat_entry_json(*services.chats.find(entry->id)));
  });

  server.Delete(R"(/api/v1/chats/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto entry = owned_chat(services, *user, req.matches[1], res);
    if (!entry) return;
    send_json(res, 200, services.chats.remove(entry->id));
  });
}

}  // namespace veltra::http
