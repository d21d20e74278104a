#pragma once
#include <optional>
#include <string>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

enum class KeyResult { ok, taken, no_user };

class UserStore {
public:
  explicit UserStore(Db& db) : db_(db) {}

  // Fills id and times when empty; throws DbError on a duplicate phone or e-mail.
  User create(User user);
  std::optional<User> find(const std::string& id);
  std::optional<User> find_by_phone(const std::string& phone);
  std::optional<User> find_by_email(const std::string& email);
  void save_profile(const User& user);  // name, email, phone, picture, group, industry, profession
  void set_role(const std::string& id, const std::string& role);
  void set_password_hash(const std::string& id, const std::string& hash);

  // Returns the raw token; only its SHA-256 hash is stored.
  std::string create_session(const std::string& user_id, int64_t lifetime_seconds);
  std::optional<User> user_for_token(const std::string& token);
  void end_sessions(const std::string& user_id);

  KeyResult set_api_key(const std::string& user_id, const std::optional<std::string>& key);

  // Moves a guest's chats and favourites to another account and removes the guest.
  void merge_guest_into(const std::string& guest_id, const std::string& user_id);

  std::string setting(const std::string& key, const std::string& fallback);
  void set_setting(const std::string& key, const std::string& value);

private:
  std::optional<User> find_where(const char* column, const std::string& value);
  Db& db_;
};

}  // namespace veltra::store
