/*
 * Builds a Settings value from environment variables first and then from command-line flags, so a
 * flag for the same field overrides the environment. parse_settings stops at the first bad input
 * and returns an error text with no settings; on success the error text is empty. After both
 * sources are read, it rejects a wildcard origin and requires a data folder. It also fills
 * public_url from the final port when no address was given.
 */
#include "settings.hpp"

#include <cstdlib>
#include <string_view>

namespace veltra {
namespace {

// An unset variable comes back as an empty string, so callers cannot tell unset from
// set-but-empty.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Splits on commas, trims spaces at both ends of each item and drops empty items: " a, b ,,c"
// gives a, b and c, and an empty text gives an empty list. The loop runs while start is at most
// the size, so the item after the last comma is still read.
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    auto item = text.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

// Accepts only text that strtoll reads to its end as a non-negative base-10 value. Empty text,
// trailing characters such as "12x" and negative results give no value.
std::optional<long long> to_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  std::string owned(text);
  long long value = std::strtoll(owned.c_str(), &end, 10);
  if (*end != '\0' || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string Settings::database_path() const { return data_dir + "/veltra.db"; }

ParsedSettings parse_settings(int argc, char** argv) {
  Settings s;
  s.admin_phone = env("VELTRA_ADMIN_PHONE");
  s.admin_email = env("VELTRA_ADMIN_EMAIL");
  s.admin_password = env("VELTRA_ADMIN_PASSWORD");
  s.upstream_url = env("VELTRA_UPSTREAM_URL");
  s.upstream_key = env("VELTRA_UPSTREAM_KEY");
  s.upstream_model = env("VELTRA_UPSTREAM_MODEL");
  s.title_service_key = env("VELTRA_TITLE_SERVICE_KEY");
  if (auto origins = env("VELTRA_ALLOWED_ORIGINS"); !origins.empty()) s.allowed_origins = split_list(origins);
  if (auto lifetime = to_number(env("VELTRA_TOKEN_LIFETIME_SECONDS"))) s.token_lifetime_seconds = *lifetime;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Consumes the next argument as this flag's value by advancing i, so the loop does not read it
    // again as a flag. At the end of argv it yields nothing.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // Reads the value as a number and rejects it above max: --port 70000 fails against 65535.
    auto number = [&](long long max) -> std::optional<long long> {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = to_number(*v);
      if (!n || *n > max) return std::nullopt;
      return n;
    };
    if (arg == "--port") {
      auto n = number(65535);
      if (!n) return {std::nullopt, "--port needs a number 0..65535"};
      s.port = static_cast<int>(*n);
    } else if (arg == "--data") {
      auto v = value();
      if (!v || v->empty()) return {std::nullopt, "--data needs a folder"};
      s.data_dir = std::string(*v);
    } else if (arg == "--reply-delay-ms") {
      auto n = number(60000);
      if (!n) return {std::nullopt, "--reply-delay-ms needs a number of milliseconds"};
      s.reply_delay_ms = static_cast<int>(*n);
    } else if (arg == "--max-body-bytes") {
      // The cap is 2 to the 34th, 17179869184 bytes, and zero is refused below.
      auto n = number(1LL << 34);
      if (!n || *n == 0) return {std::nullopt, "--max-body-bytes needs a positive number"};
      s.max_body_bytes = static_cast<size_t>(*n);
    } else if (arg == "--threads") {
      auto n = number(4096);
      if (!n || *n < 4) return {std::nullopt, "--threads needs a number of at least 4"};
      s.worker_threads = static_cast<int>(*n);
    } else if (arg == "--allowed-origins") {
      auto v = value();
      if (!v) return {std::nullopt, "--allowed-origins needs a comma-separated list"};
      s.allowed_origins = split_list(*v);
    } else if (arg == "--public-url") {
      auto v = value();
      if (!v || v->empty()) return {std::nullopt, "--public-url needs an address"};
      s.public_url = std::string(*v);
    } else if (arg == "--token-lifetime-seconds") {
      auto n = number(10LL * 365 * 24 * 3600);
      if (!n || *n == 0) return {std::nullopt, "--token-lifetime-seconds needs a positive number"};
      s.token_lifetime_seconds = *n;
    } else if (arg == "--captcha-resend-seconds") {
      auto n = number(3600);
      if (!n) return {std::nullopt, "--captcha-resend-seconds needs a number of seconds"};
      s.captcha_resend_seconds = *n;
    } else if (arg == "--admin-phone") {
      auto v = value();
      if (!v) return {std::nullopt, "--admin-phone needs a phone number"};
      s.admin_phone = std::string(*v);
    } else {
      return {std::nullopt, "unknown argument: " + std::string(arg)};
    }
  }
  // Checked after both sources are read, so a wildcard is refused whether it came from the
  // environment or from the flag.
  for (const auto& origin : s.allowed_origins)
    if (origin == "*") return {std::nullopt, "a wildcard origin is not allowed; list the client's origins"};
  if (s.data_dir.empty()) return {std::nullopt, "--data <folder> is required"};
  if (s.public_url.empty()) s.public_url = "http://127.0.0.1:" + std::to_string(s.port);
  return {s, ""};
}

}  // namespace veltra
