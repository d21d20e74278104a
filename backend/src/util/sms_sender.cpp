#include "util/sms_sender.hpp"

#include <filesystem>
#include <fstream>

#include "store/db.hpp"

namespace veltra {

OutboxSmsSender::OutboxSmsSender(std::string outbox_dir) : outbox_dir_(std::move(outbox_dir)) {
  std::filesystem::create_directories(outbox_dir_);
}

bool OutboxSmsSender::send_code(const std::string& phone, const std::string& code) {
  // The phone was validated as digits before it gets here, so it is safe inside a file name.
  for (char c : phone)
    if (c < '0' || c > '9') return false;
  auto path = std::filesystem::path(outbox_dir_) / (std::to_string(store::now_millis()) + "-" + phone + ".txt");
  std::ofstream out(path);
  out << "您的 Nuvaro 验证码是 " << code << "，5 分钟内有效。\n";
  return static_cast<bool>(out);
}

}  // namespace veltra
