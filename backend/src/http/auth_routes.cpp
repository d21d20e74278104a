// Sign-in family: session user, slide check, one-time codes, phone sign-in, registration.
#include <regex>

#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"
#include "store/captcha_store.hpp"
#include "util/crypto.hpp"

namespace veltra::http {
namespace {

// Seconds a slide token stays valid.
constexpr int64_t kSlideTokenSeconds = 300;
// At this many wrong entries a code counts as expired.
constexpr int kMaxCodeAttempts = 5;

bool valid_email(const std::string& email) {
  static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
  return email.size() <= 254 && std::regex_match(email, pattern);
}

// Answers with the user record plus a new session token of the configured lifetime.
void send_session(Services& services, httplib::Response& res, const User& user) {
  json record = user_json(user);
  record["token"] = services.users.create_session(user.id, services.settings.token_lifetime_seconds);
  send_json(res, 200, record);
}

// Signs in the owner of a phone number, registering it when unknown. A guest handing over its id
// becomes that account when the number is new; otherwise its chats move to the existing account.
User account_for_phone(Services& services, const std::string& phone, const std::string& guest_id) {
  auto& users = services.users;
  std::optional<User> guest;
  if (!guest_id.empty()) {
    guest = users.find(guest_id);
    if (guest && !guest->phone.empty()) guest.reset();  // only real guests can be handed over
  }
  if (auto existing = users.find_by_phone(phone)) {
    // The existing account wins; a distinct guest is merged into it unless that account is
    // blacklisted. It is returned even when blacklisted, and the caller checks that.
    if (guest && guest->id != existing->id && !existing->is_blacklisted()) users.merge_guest_into(guest->id, existing->id);
    return *existing;
  }
  // A new number with a real guest turns the guest into the account in place; a phone ending in
  // 5678 gives the name suffix 5678.
  if (guest) {
    guest->phone = phone;
    guest->name = "用户" + phone.substr(phone.size() - 4);
    users.save_profile(*guest);
    return *users.find(guest->id);
  }
  User fresh;
  fresh.name = "用户" + phone.substr(phone.size() - 4);
  fresh.phone = phone;
  // Role comes from the signup.default_role setting, falling back to "user".
  fresh.role = users.setting("signup.default_role", "user");
  return users.create(fresh);
}

}  // namespace

void register_auth_routes(httplib::Server& server, Services& services) {
  server.Get("/api/v1/auths/", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    send_json(res, 200, user_json(*user));
  });

  // The slide check itself happens in the page; this hands out the single-use token that proves it.
  server.Post("/api/v1/auths/verify-token", [&services](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    std::string phone = str_member(*body, "phone");
    if (!valid_phone(phone)) return send_typed_error(res, 400, "INVALID_PHONE_FORMAT");
    send_json(res, 200, {{"token", services.captchas.issue_slide_token(phone, kSlideTokenSeconds)}});
  });

  server.Post("/api/v1/auths/login/phone/captcha", [&services](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    const std::string phone = str_member(*body, "phone");
    if (!valid_phone(phone)) return send_typed_error(res, 400, "INVALID_PHONE_FORMAT");
    const auto& settings = services.settings;
    // With a 60 s interval, a code created at t = 100 blocks new requests until t = 160 with 429.
    if (auto last = services.captchas.latest_for_phone(phone);
        last && store::now_seconds() - last->created_at < settings.captcha_resend_seconds)
      return send_typed_error(res, 429, "INVALID_CAPTCHA_RESEND_INTERVAL");
    // The slide token is single-use and bound to the number it was issued for.
    if (!services.captchas.consume_slide_token(str_member(*body, "captcha_code"), phone))
      return send_typed_error(res, 400, "INVALID_CAPTCHA_UNUSE");
    const std::string code = crypto::random_digits(6);
    // The code is stored before sending, and the record stays even when sending fails.
    auto captcha = services.captchas.create(phone, code, settings.captcha_lifetime_seconds);
    if (!services.sms.send_code(phone, code)) return send_error(res, 502, "短信发送失败，请稍后再试");
    send_json(res, 200, captcha_json(captcha, settings.captcha_resend_seconds));
  });

  // Lets a reloaded sign-in page resume its countdown; with no code pending it still answers 2xx.
  server.Post("/api/v1/auths/login/phone/captcha/unuse", [&services](const httplib::Request& req,
                                                                    httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    const std::string phone = str_member(*body, "phone");
    const int64_t interval = services.settings.captcha_resend_seconds;
    // An invalid number is treated like one with no pending code.
    auto captcha = valid_phone(phone) ? services.captchas.unused_for_phone(phone) : std::nullopt;
    if (!captcha) return send_json(res, 200, {{"resend_interval", interval}});
    send_json(res, 200, captcha_json(*captcha, interval));
  });

  server.Post("/api/v1/auths/login/phone", [&services](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    const std::string phone = str_member(*body, "phone");
    if (!valid_phone(phone)) return send_typed_error(res, 400, "INVALID_PHONE_FORMAT");
    auto captcha = services.captchas.find(str_member(*body, "id"));
    // The code id must belong to this phone number.
    if (!captcha || captcha->phone != phone) return send_typed_error(res, 400, "INVALID_CAPTCHA_404");
    if (captcha->used || captcha->expires_at <= store::now_seconds() || captcha->attempts >= kMaxCodeAttempts)
      return send_typed_error(res, 400, "INVALID_CAPTCHA_EXPIRED");
    // The submitted code is hashed with the code's id and compared in constant time; each mismatch
    // counts an attempt.
    const std::string hash = store::CaptchaStore::hash_code(captcha->id, str_member(*body, "captcha"));
    if (!crypto::constant_time_equal(hash, captcha->code_hash)) {
      services.captchas.record_attempt(captcha->id);
      return send_typed_error(res, 400, "INVALID_CAPTCHA_MATCH");
    }
    // Marked used before the account is resolved, so the code works once even when the account
    // then turns out blacklisted.
    services.captchas.mark_used(captcha->id);
    User user = account_for_phone(services, phone, str_member(*body, "guestUserId"));
    if (user.is_blacklisted()) return send_typed_error(res, 403, "USER_IN_BLACKLISTED_GROUP");
    send_session(services, res, user);
  });

  server.Post("/api/v1/auths/signup", [&services](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    auto& users = services.users;
    // Signup is open only when the setting is exactly "true", which is also its default.
    if (users.setting("signup.enabled", "true") != "true") return send_typed_error(res, 403, "ENABLE_SIGNUP_CLOSED");
    const std::string name = str_member(*body, "name");
    const std::string email = str_member(*body, "email");
    const std::string password = str_member(*body, "password");
    if (name.empty() || name.size() > 100) return send_error(res, 400, "姓名不能为空，且不超过 100 个字符");
    if (!valid_email(email)) return send_error(res, 400, "邮箱格式不正确");
    // Length counts bytes of the string, from 6 to 256.
    if (password.size() < 6 || password.size() > 256) return send_error(res, 400, "密码长度需在 6 到 256 个字符之间");
    if (users.find_by_email(email)) return send_error(res, 400, "该邮箱已被注册");
    User user;
    user.name = name;
    user.email = email;
    user.role = users.setting("signup.default_role", "user");
    user.password_hash = crypto::hash_password(password);
    send_session(services, res, users.create(user));
  });

  // Password sign-in for accounts that have one (registered users, the configured administrator).
  server.Post("/api/v1/auths/signin", [&services](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_object(req, res);
    if (!body) return;
    const std::string login = str_member(*body, "email");
    // The "email" field also takes a phone number, chosen by whether it passes valid_phone.
    auto user = valid_phone(login) ? services.users.find_by_phone(login) : services.users.find_by_email(login);
    // Accounts without a password hash cannot sign in here, and every failure gets the same
    // message.
    if (!user || user->password_hash.empty() ||
        !crypto::verify_password(str_member(*body, "password"), user->password_hash))
      return send_error(res, 400, "账号或密码错误");
    if (user->is_blacklisted()) return send_typed_error(res, 403, "USER_IN_BLACKLISTED_GROUP");
    send_session(services, res, *user);
  });
}

}  // namespace veltra::http
