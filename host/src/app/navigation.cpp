/*
 * Decides what the web view does with a navigation or a new-window request: keep it in the page,
 * open it externally or refuse it. classify_navigation allows the fixed app origin, blob URLs made
 * under it and blank frames, and in dev mode also the development server's origins. Every other
 * navigation, and every new-window request, goes to external_or_refuse, which lets out only http,
 * https and mailto.
 */
#include "app/navigation.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/identity.hpp"

namespace veltra::app {
namespace {

std::string lower_scheme(std::string_view uri) {
  // Returns the lowercased text before the first ':', or "" when there is no colon; an empty
  // scheme then matches nothing and is refused.
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  std::transform(
      scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

// True when `uri` is `origin` itself or something below it; "app://localhost.evil" and
// "app://localhost@evil" are other origins.
bool same_origin(std::string_view uri, std::string_view origin) noexcept {
  if (uri.size() < origin.size()) return false;
  const bool prefix = std::equal(origin.begin(), origin.end(), uri.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  if (!prefix) return false;
  if (uri.size() == origin.size()) return true;
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Verdict external_or_refuse(std::string_view uri) {
  const std::string scheme = lower_scheme(uri);
  if (scheme == "http" || scheme == "https" || scheme == "mailto") return Verdict::open_externally;
  return Verdict::refuse;
}

constexpr std::array<std::string_view, 2> dev_origins{"http://localhost:5173", "http://127.0.0.1:5173"};

}  // namespace

Verdict classify_navigation(std::string_view uri, bool dev_mode) noexcept {
  if (same_origin(uri, origin)) return Verdict::allow;
  // Object URLs the page made itself (downloads) and blank frames stay in the page.
  if (uri.starts_with("blob:") && same_origin(uri.substr(5), origin)) return Verdict::allow;
  // Only these two exact strings are allowed.
  if (uri == "about:blank" || uri == "about:srcdoc") return Verdict::allow;
  if (dev_mode) {
    // Each development address is checked both as a page URL and as the source of a blob URL.
    for (std::string_view dev : dev_origins) {
      if (same_origin(uri, dev)) return Verdict::allow;
      if (uri.starts_with("blob:") && same_origin(uri.substr(5), dev)) return Verdict::allow;
    }
  }
  return external_or_refuse(uri);
}

// A new window never stays in the app, even when its URL is on the app's own origin.
Verdict classify_new_window(std::string_view uri) noexcept { return external_or_refuse(uri); }

}  // namespace veltra::app
