#pragma once
// The one place that shapes answers: JSON bodies, {"detail": ...} errors, body parsing, sessions.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "http/services.hpp"
#include "store/models.hpp"

namespace veltra::http {

using nlohmann::json;

// UTF-8 problems in stored text must never abort a response.
std::string dump(const json& value);

void send_json(httplib::Response& res, int status, const json& body);
void send_error(httplib::Response& res, int status, std::string_view detail);
// {"detail": {"type": TYPE}}: the client translates the type.
void send_typed_error(httplib::Response& res, int status, std::string_view type);

// The body as a JSON object, or a 400 with a detail when it is not one.
std::optional<json> parse_object(const httplib::Request& req, httplib::Response& res);

// Members the client may leave out; a wrong type counts as absent.
std::string str_member(const json& object, const char* key, const std::string& fallback = "");
bool bool_member(const json& object, const char* key, bool fallback = false);

// Resolves the bearer session; on failure the response already carries 401/403.
std::optional<User> require_user(const Services& services, const httplib::Request& req, httplib::Response& res);
// As require_user, and also refuses anyone but "admin"/"superadmin".
std::optional<User> require_admin(const Services& services, const httplib::Request& req, httplib::Response& res);
// The text after "Bearer " (any case), or the raw header value when there is no scheme word.
std::string bearer_token(const httplib::Request& req);

// A caller-supplied user id must be the session's own (administrators may name anyone).
bool is_self_or_admin(const User& user, const std::string& id);

// The text without surrounding blanks and line breaks.
std::string trim(const std::string& text);

// Mainland mobile numbers: 1, a digit from 3 to 9, nine more digits.
bool valid_phone(const std::string& phone);

// Percent-encoding for a query value.
std::string url_encode(std::string_view text);

// Query value, or "" when absent.
std::string query(const httplib::Request& req, const char* key);

}  // namespace veltra::http
