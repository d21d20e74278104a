/*
 * Shared helpers for every route family: JSON serialization and response writing, body parsing,
 * member lookups with fallbacks, bearer-token session resolution, and small text utilities.
 * Handlers call require_user or require_admin first. When these return empty they have already
 * written a 401 or 403, so the caller only returns. Every response body passes through send_json
 * and therefore through dump.
 */
#include "http/common.hpp"

#include <regex>

namespace veltra::http {

// An indent of -1 gives compact output. ensure_ascii false keeps non-ASCII as raw UTF-8. The
// replace handler turns invalid UTF-8 into U+FFFD instead of throwing.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(dump(body), "application/json");
}

void send_error(httplib::Response& res, int status, std::string_view detail) {
  // Plain errors share the shape {"detail": "text"}.
  send_json(res, status, {{"detail", std::string(detail)}});
}

void send_typed_error(httplib::Response& res, int status, std::string_view type) {
  send_json(res, status, {{"detail", {{"type", std::string(type)}}}});
}

std::optional<json> parse_object(const httplib::Request& req, httplib::Response& res) {
  // allow_exceptions is false, so malformed input yields a discarded value rather than an
  // exception.
  auto body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) {
    send_error(res, 400, "Request body is not valid JSON");
    return std::nullopt;
  }
  if (!body.is_object()) {
    send_error(res, 400, "Request body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

std::string str_member(const json& object, const char* key, const std::string& fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

bool bool_member(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

std::string bearer_token(const httplib::Request& req) {
  std::string header = req.get_header_value("Authorization");
  // The scheme is compared without regard to case: "bearer abc" and "Bearer abc" both give "abc",
  // while "abc" is kept as it is. Only spaces are trimmed afterwards.
  if (header.size() > 7) {
    std::string scheme = header.substr(0, 7);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "bearer ") header = header.substr(7);
  }
  while (!header.empty() && header.front() == ' ') header.erase(header.begin());
  while (!header.empty() && header.back() == ' ') header.pop_back();
  return header;
}

std::optional<User> require_user(const Services& services, const httplib::Request& req, httplib::Response& res) {
  std::string token = bearer_token(req);
  // An empty token is refused before the user store is asked.
  if (token.empty()) {
    send_error(res, 401, "Not authenticated");
    return std::nullopt;
  }
  auto user = services.users.user_for_token(token);
  if (!user) {
    send_error(res, 401, "Your session has expired or the token is invalid. Please sign in again.");
    return std::nullopt;
  }
  // The blacklist check runs only after the token resolved, so it gives a typed 403 rather than a
  // 401.
  if (user->is_blacklisted()) {
    send_typed_error(res, 403, "USER_IN_BLACKLISTED_GROUP");
    return std::nullopt;
  }
  return user;
}

std::optional<User> require_admin(const Services& services, const httplib::Request& req, httplib::Response& res) {
  auto user = require_user(services, req, res);
  // When require_user already failed, its empty result passes through unchanged.
  if (user && !user->is_admin()) {
    send_typed_error(res, 403, "ACCESS_PROHIBITED");
    return std::nullopt;
  }
  return user;
}

bool is_self_or_admin(const User& user, const std::string& id) { return user.id == id || user.is_admin(); }

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // For example, "  hi\n" gives first 2 and last 3, so substr(2, 2) is "hi".
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool valid_phone(const std::string& phone) {
  // regex_match needs the whole string to match, so exactly 11 digits pass. The regex is compiled
  // once, as a function-local static.
  static const std::regex pattern("1[3-9][0-9]{9}");
  return std::regex_match(phone, pattern);
}

std::string url_encode(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // The RFC 3986 unreserved characters are kept, and every other byte becomes %XX in uppercase
    // hex: a space becomes %20, and the UTF-8 byte 0xE4 becomes %E4.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

std::string query(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : std::string();
}

}  // namespace veltra::http
