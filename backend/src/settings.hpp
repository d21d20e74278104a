#pragma once
// Everything the server can be told from the command line or the environment.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltra {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string data_dir;
  int reply_delay_ms = 30;
  size_t max_body_bytes = 32 * 1024 * 1024;
  int worker_threads = 128;
  std::vector<std::string> allowed_origins = {"app://localhost", "http://localhost:5173",
                                              "http://127.0.0.1:5173", "http://localhost:4173",
                                              "http://127.0.0.1:4173"};
  // Address the web view uses to reach us; absolute picture URLs are built from it.
  std::string public_url;

  int64_t token_lifetime_seconds = 30 * 24 * 3600;
  int64_t captcha_lifetime_seconds = 300;
  int64_t captcha_resend_seconds = 60;

  std::string admin_phone;     // VELTRA_ADMIN_PHONE / --admin-phone
  std::string admin_email;     // VELTRA_ADMIN_EMAIL
  std::string admin_password;  // VELTRA_ADMIN_PASSWORD, environment only

  std::string upstream_url;  // OpenAI-compatible base address ending before /chat/completions
  std::string upstream_key;
  std::string upstream_model;

  // Empty: the title service runs in development mode and accepts loopback callers without a key.
  std::string title_service_key;

  std::string database_path() const;
};

// Parses argv and the environment; returns an error text for bad input.
struct ParsedSettings {
  std::optional<Settings> settings;
  std::string error;
};
ParsedSettings parse_settings(int argc, char** argv);

}  // namespace veltra
