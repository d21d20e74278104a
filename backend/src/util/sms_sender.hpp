#pragma once
// Text messages leave through this interface; the development sender drops them into a folder.
#include <string>

namespace veltra {

class SmsSender {
public:
  virtual ~SmsSender() = default;
  // Returns false when the message could not be handed over.
  virtual bool send_code(const std::string& phone, const std::string& code) = 0;
};

// Writes <outbox>/<millis>-<phone>.txt holding the code; nothing goes to the general log.
class OutboxSmsSender : public SmsSender {
public:
  explicit OutboxSmsSender(std::string outbox_dir);
  bool send_code(const std::string& phone, const std::string& code) override;

private:
  std::string outbox_dir_;
};

}  // namespace veltra
