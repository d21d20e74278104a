/*
 * Turns store records into the JSON objects the routes send. Each *_json function maps a model's
 * fields to fixed member names; columns stored as JSON text, the chat body and the agent tag, are
 * parsed through parse_or so a broken stored value becomes an empty object or array instead of an
 * exception. User::is_blacklisted reads the group field as a list of whitespace-separated words.
 */
#include "json/records.hpp"

#include <sstream>

namespace veltra {

bool User::is_blacklisted() const {
  // Only a whole word matches: "vip blacklisted" is blacklisted, "blacklisted_old" is not.
  std::istringstream words(group);
  std::string word;
  while (words >> word)
    if (word == "blacklisted") return true;
  return false;
}

json parse_or(const std::string& text, json fallback) {
  // With exceptions disabled, nlohmann returns a discarded value on a parse error instead of
  // throwing.
  auto parsed = json::parse(text, nullptr, false);
  return parsed.is_discarded() ? fallback : parsed;
}

// No token member is included here; "timestamp" repeats created_at.
json user_json(const User& u) {
  return {{"id", u.id},
          {"name", u.name},
          {"email", u.email},
          {"phone", u.phone},
          {"role", u.role},
          {"profile_image_url", u.profile_image_url},
          {"group", u.group},
          {"industry", u.industry},
          {"profession", u.profession},
          {"rejectionReason", u.rejection_reason},
          {"sources", u.sources},
          {"created_at", u.created_at},
          {"updated_at", u.updated_at},
          {"last_active_at", u.last_active_at},
          {"timestamp", u.created_at}};
}

// share_id carries the entry's own id, and a chat body that fails to parse becomes an empty
// object.
json chat_entry_json(const ChatEntry& e) {
  return {{"id", e.id},
          {"user_id", e.user_id},
          {"title", e.title},
          {"chat", parse_or(e.chat, json::object())},
          {"share_id", e.id},
          {"created_at", e.created_at},
          {"updated_at", e.updated_at}};
}

// The short form for lists, without the chat body.
json chat_summary_json(const ChatEntry& e) {
  return {{"id", e.id}, {"title", e.title}, {"created_at", e.created_at}, {"updated_at", e.updated_at}};
}

json captcha_json(const Captcha& c, int64_t resend_interval) {
  return {{"id", c.id},
          {"phone", c.phone},
          {"created_at", c.created_at},
          {"expires_at", c.expires_at},
          {"resend_interval", resend_interval}};
}

json agent_json(const Agent& a) {
  json out = {{"id", a.id},
              {"user_id", a.user_id},
              {"app_id", a.app_id},
              {"api_key", a.api_key},
              {"name", a.name},
              {"desc", a.desc},
              {"icon", a.icon},
              {"prologue", a.prologue},
              {"version", a.version},
              {"developer", a.developer},
              {"tag", parse_or(a.tag, json::array())},
              {"type", a.type},
              {"system_prompt", a.system_prompt},
              {"prompt", a.prompt},
              {"dialogue_number", a.dialogue_number},
              {"predefined", a.predefined},
              {"created_at", a.created_at}};
  // favorite_id appears only when set, so clients see the member missing rather than empty.
  if (!a.favorite_id.empty()) out["favorite_id"] = a.favorite_id;
  return out;
}

json favorite_json(const Favorite& f, const json& agent_info) {
  return {{"id", f.id},
          {"user_id", f.user_id},
          {"agent_id", f.agent_id},
          {"agent_info", agent_info},
          {"is_use", f.is_use},
          {"pinned", f.pinned},
          {"note", f.note},
          {"created_at", f.created_at},
          {"used_at", f.used_at}};
}

json sample_json(const Sample& s) {
  // tag and placeholders travel as JSON text, as they were stored.
  return {{"id", s.id},
          {"user_id", s.user_id},
          {"user_name", s.user_name.empty() ? "Unknown User" : s.user_name},
          {"name", s.name},
          {"content", s.content},
          {"abstract", s.abstract},
          {"industry", s.industry},
          {"category", s.category},
          {"tag", s.tag},
          {"placeholders", s.placeholders},
          {"created_at", s.created_at},
          {"updated_at", s.updated_at}};
}

}  // namespace veltra
