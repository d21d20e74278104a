#pragma once
#include <optional>
#include <string>
#include <vector>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

class ChatStore {
public:
  explicit ChatStore(Db& db) : db_(db) {}

  // The caller picks the id so that the record can carry it from the first write.
  ChatEntry create(const std::string& id, const std::string& user_id, const std::string& title, const std::string& chat_json);
  std::optional<ChatEntry> find(const std::string& id);
  // Newest first; the list view needs no record bodies.
  std::vector<ChatEntry> list_for_user(const std::string& user_id);
  // Replaces title and record text; returns false when the chat is gone.
  bool update(const std::string& id, const std::string& title, const std::string& chat_json);
  bool remove(const std::string& id);
  std::vector<std::string> tags(const std::string& chat_id);
  void add_tag(const std::string& chat_id, const std::string& name);

private:
  Db& db_;
};

}  // namespace veltra::store
