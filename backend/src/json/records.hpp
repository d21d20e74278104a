#pragma once
#include <nlohmann/json.hpp>

#include "store/models.hpp"

namespace veltra {

using nlohmann::json;

// Session user record; the token is added by the sign-in routes only.
json user_json(const User& user);
json chat_entry_json(const ChatEntry& entry);
json chat_summary_json(const ChatEntry& entry);
json captcha_json(const Captcha& captcha, int64_t resend_interval);
json agent_json(const Agent& agent);
json favorite_json(const Favorite& favorite, const json& agent_info);
json sample_json(const Sample& sample);

// Parses stored JSON text; a broken value becomes `fallback` rather than an exception.
json parse_or(const std::string& text, json fallback);

}  // namespace veltra
