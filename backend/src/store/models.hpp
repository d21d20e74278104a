/*
 * Plain records that the stores fill from the database and hand to callers, one struct per table.
 * Several string fields carry JSON text rather than parsed values, with "[]" as the empty-array
 * default. Times are whole seconds from now_seconds(), and a zero time means unset, so a store's
 * create fills it in. Field defaults apply only to records built in code; rows read back overwrite
 * every field a query selects.
 */
#pragma once
// Plain records as the stores hand them out; JSON mapping lives in json/records.hpp.
#include <cstdint>
#include <string>

namespace veltra {

// The `group` field maps to the `group_names` column. `api_key` reads back as empty when the
// column is NULL, and `password_hash` is empty for accounts created without a password.
struct User {
  std::string id;
  std::string name;
  std::string email;
  std::string phone;
  std::string role;
  std::string profile_image_url = "/user.png";
  std::string group;
  std::string industry;
  std::string profession;
  std::string rejection_reason;
  std::string sources;
  std::string password_hash;
  std::string api_key;
  int64_t created_at = 0;
  int64_t updated_at = 0;
  int64_t last_active_at = 0;

  // Only the exact strings "admin" and "superadmin" count as administrators; any other role,
  // including an empty one, does not.
  bool is_admin() const { return role == "admin" || role == "superadmin"; }
  bool is_blacklisted() const;
};

struct ChatEntry {
  std::string id;
  std::string user_id;
  std::string title;
  std::string chat;  // JSON text of the chat record
  int64_t created_at = 0;
  int64_t updated_at = 0;
};

struct Captcha {
  std::string id;
  std::string phone;
  std::string code_hash;
  int64_t created_at = 0;
  int64_t expires_at = 0;
  int attempts = 0;
  bool used = false;
};

struct Application {
  std::string id;
  std::string api_key;
  std::string name;
  std::string desc;
  std::string prologue;
  std::string icon = "/ui/favicon.ico";
  std::string system_prompt;
  int dialogue_number = 5;
  int64_t created_at = 0;
};

struct Agent {
  std::string id;
  std::string user_id;
  std::string app_id;
  std::string api_key;  // the application's key, joined in for the client
  std::string name;
  std::string desc;
  std::string icon;
  std::string prologue;
  std::string version = "v1.0";
  std::string developer;
  std::string tag = "[]";  // JSON text of an array of strings
  std::string type = "normal";
  std::string system_prompt;
  std::string prompt;
  int dialogue_number = 5;
  bool predefined = false;
  int64_t created_at = 0;
  std::string favorite_id;  // the asking user's favourite, when any
};

struct Favorite {
  std::string id;
  std::string user_id;
  std::string agent_id;
  bool is_use = false;
  bool pinned = false;
  std::string note;
  int64_t created_at = 0;
  int64_t used_at = 0;
};

// `stored_name`, `id`, `size` and `created_at` are always overwritten by UploadStore::save, so
// values a caller sets there are discarded.
struct Upload {
  std::string id;
  std::string user_id;
  std::string kind;
  std::string stored_name;
  std::string original_name;
  std::string content_type;
  int64_t size = 0;
  std::string collection_name;
  std::string text;
  int64_t created_at = 0;
};

// `user_name` is not a column of its own; only search() fills it, by joining the author's name.
struct Sample {
  std::string id;
  std::string user_id;
  std::string user_name;
  std::string name;
  std::string content;
  std::string abstract;
  std::string industry;
  std::string category = "other";
  std::string tag = "[]";
  // The seeded samples use a JSON array of {"name","prompt"} objects here, one per {{name}} marker
  // in `content`.
  std::string placeholders = "[]";
  int64_t created_at = 0;
  int64_t updated_at = 0;
};

}  // namespace veltra
