#pragma once
// Who the application is and how its one window looks; fixed at build time.

#include <string_view>

namespace veltra::app {

inline constexpr std::string_view product_name = "Veltra";
inline constexpr std::string_view version = VELTRA_VERSION;
// Names the per-user folders that keep local storage and the cache across runs.
inline constexpr std::string_view app_id = "com.quorix.veltra";

// One fixed origin, so the web view keys local storage the same way on every run.
inline constexpr std::string_view origin_scheme = "app";
inline constexpr std::string_view origin_host = "localhost";
inline constexpr std::string_view origin = "app://localhost";
// The start page is index.html, loaded as the origin's root: "/" is answered with index.html,
// and the client router then starts on its "/" route rather than on an unknown "/index.html".
inline constexpr std::string_view start_url = "app://localhost/";
inline constexpr std::string_view dev_server_url = "http://localhost:5173/";

struct WindowConfig {
  std::string_view label = "main";
  std::string_view title = "Tessaly大模型API桌面端-DeepSeek版";
  int width = 800;
  int height = 600;
  bool resizable = true;
};

inline constexpr WindowConfig main_window{};

}  // namespace veltra::app
