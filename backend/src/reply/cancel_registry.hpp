#pragma once
// Running replies by request id, so that a cancel request can stop one from another connection.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace veltra::reply {

class CancelRegistry {
public:
  using Flag = std::shared_ptr<std::atomic<bool>>;

  // Registers a running reply and returns a fresh request id with its stop flag.
  std::pair<std::string, Flag> start(const std::string& owner_id);
  // Only the reply's owner may stop it; returns whether a running reply was found.
  bool cancel(const std::string& request_id, const std::string& owner_id);
  void finish(const std::string& request_id);
  size_t running() const;

private:
  struct Entry {
    std::string owner_id;
    Flag flag;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace veltra::reply
