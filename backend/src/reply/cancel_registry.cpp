/*
 * Tracks running replies in a mutex-guarded map from request id to owner and shared stop flag.
 * start registers an entry and hands out its flag, cancel sets the flag for the matching owner,
 * and finish removes the entry; the reply's own copy of the shared pointer keeps the flag valid
 * after removal.
 */
#include "reply/cancel_registry.hpp"

#include "util/ids.hpp"

namespace veltra::reply {

std::pair<std::string, CancelRegistry::Flag> CancelRegistry::start(const std::string& owner_id) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::string id = new_uuid();
  std::lock_guard lock(mutex_);
  entries_[id] = Entry{owner_id, flag};
  return {id, flag};
}

bool CancelRegistry::cancel(const std::string& request_id, const std::string& owner_id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(request_id);
  // An unknown id and a foreign owner both give false, so a caller cannot tell them apart.
  if (it == entries_.end() || it->second.owner_id != owner_id) return false;
  it->second.flag->store(true);
  return true;
}

void CancelRegistry::finish(const std::string& request_id) {
  std::lock_guard lock(mutex_);
  entries_.erase(request_id);
}

size_t CancelRegistry::running() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace veltra::reply
