/*
 * Serves the user account routes: guest registration, profile edits, and reading, adding,
 * replacing and removing a user's API key. Each route with a user id in the path goes through
 * require_owner, which signs in the caller with require_user and rejects any id but the caller's
 * own, so these handlers only touch the caller's record. The POST and PUT key routes share
 * write_api_key, which checks ownership, parses the body, validates the key format and maps the
 * store's set_api_key result to a status. Every failing guard has already written its response, so
 * handlers simply return on an empty optional.
 */
#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"

namespace veltra::http {
namespace {

// A user id in the path must be the caller's own; administrators may name anyone.
std::optional<User> require_owner(Services& services, const httplib::Request& req, httplib::Response& res,
                                  const std::string& id) {
  // require_user writes its own error response when no signed-in user is found; the empty optional
  // tells callers the response is already complete.
  auto user = require_user(services, req, res);
  if (!user) return std::nullopt;
  if (user->id != id) {
    send_error(res, 403, "You can only change your own account");
    return std::nullopt;
  }
  return user;
}

// API keys are 36 characters of letters, digits and dashes once surrounding blanks are gone.
std::optional<std::string> valid_api_key(const json& body) {
  // Blanks are trimmed first, so a 36-character key sent with surrounding spaces passes, while 35
  // or 37 characters fail.
  std::string key = trim(str_member(body, "api_key"));
  if (key.size() != 36) return std::nullopt;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return std::nullopt;
  return key;
}

// must_exist is true for PUT, which only replaces an existing key; POST may add a key to an
// account that has none.
void write_api_key(Services& services, const httplib::Request& req, httplib::Response& res, bool must_exist) {
  const std::string id = req.matches[1];
  auto user = require_owner(services, req, res, id);
  if (!user) return;
  auto body = parse_object(req, res);
  if (!body) return;
  auto key = valid_api_key(*body);
  if (!key) return send_error(res, 400, "api_key must be 36 letters or digits");
  // This runs after format validation, so a malformed key gets 400 even when the account has no
  // key yet.
  if (must_exist && user->api_key.empty()) return send_error(res, 404, "No API key to change; add one first");
  switch (services.users.set_api_key(id, key)) {
    case store::KeyResult::ok:
      return send_json(res, 200, {{"api_key", *key}});
    case store::KeyResult::taken:
      // The account dialog recognises this failure by the words "api_key" and "null" in the text.
      return send_error(res, 409, "api_key is already linked to another account; it stays null for this one");
    case store::KeyResult::no_user:
      return send_error(res, 404, "User not found");
  }
}

}  // namespace

void register_user_routes(httplib::Server& server, Services& services) {
  server.Post("/api/v1/users/auto_register", [&services](const httplib::Request&, httplib::Response& res) {
    User guest;
    guest.name = "游客";
    guest.role = "user";
    // The created record replaces the draft, so guest.id below is the id the store assigned.
    guest = services.users.create(guest);
    json record = user_json(guest);
    // The session token lasts for the configured token lifetime and is added to the record only
    // here.
    record["token"] = services.users.create_session(guest.id, services.settings.token_lifetime_seconds);
    send_json(res, 200, record);
  });

  // The account dialog changes name, picture and the bound phone number.
  server.Post(R"(/api/v1/users/([^/]+)/simple-update)", [&services](const httplib::Request& req,
                                                                    httplib::Response& res) {
    auto user = require_owner(services, req, res, req.matches[1]);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    // A missing member keeps the stored value, so the body may change any subset of name, picture
    // and phone.
    std::string name = str_member(*body, "name", user->name);
    std::string picture = str_member(*body, "profile_image_url", user->profile_image_url);
    std::string phone = str_member(*body, "phone", user->phone);
    if (name.empty() || name.size() > 100) return send_error(res, 400, "名称不能为空，且不超过 100 个字符");
    // The limit is 2 MiB of picture text, counted in bytes.
    if (picture.size() > 2 * 1024 * 1024) return send_error(res, 400, "头像太大");
    // Format and uniqueness are checked only for a changed number, so resubmitting one's own phone
    // is not reported as bound to another account.
    if (phone != user->phone) {
      if (!valid_phone(phone)) return send_error(res, 400, "手机号码格式不正确");
      if (services.users.find_by_phone(phone)) return send_error(res, 400, "该手机号已绑定其他账号");
    }
    user->name = name;
    user->profile_image_url = picture;
    user->phone = phone;
    services.users.save_profile(*user);
    // The answer is read back from the store, so it shows what save_profile actually kept.
    send_json(res, 200, user_json(*services.users.find(user->id)));
  });

  server.Get(R"(/api/v1/users/([^/]+)/apikey)", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_owner(services, req, res, req.matches[1]);
    if (!user) return;
    send_json(res, 200, {{"api_key", user->api_key}});
  });
  server.Post(R"(/api/v1/users/([^/]+)/apikey)", [&services](const httplib::Request& req, httplib::Response& res) {
    write_api_key(services, req, res, false);
  });
  server.Put(R"(/api/v1/users/([^/]+)/apikey)", [&services](const httplib::Request& req, httplib::Response& res) {
    write_api_key(services, req, res, true);
  });
  server.Delete(R"(/api/v1/users/([^/]+)/apikey)", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_owner(services, req, res, req.matches[1]);
    if (!user) return;
    // An empty optional clears the key; the store's result is not checked, so the reply is the
    // same whether or not a key existed.
    services.users.set_api_key(user->id, std::nullopt);
    send_json(res, 200, {{"api_key", ""}});
  });
}

}  // namespace veltra::http
