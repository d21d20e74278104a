#pragma once
// Everything the window needs, built once before it opens.

#include <span>
#include <string>

#include "app/identity.hpp"
#include "assets/asset_table.hpp"
#include "core/result.hpp"

namespace veltra::app {

struct LaunchOptions {
  bool dev_mode = false;    // pages from the development server instead of the table
  bool automation = false;  // let WebKitWebDriver drive the window
  std::string probe_path;   // tests and benchmarks: script run in the page once it has loaded
  bool exit_after_probe = false;
};

// Parses the command line; an unknown argument is an error that names it.
Result<LaunchOptions> parse_command_line(int argc, const char* const* argv);

struct Context {
  const assets::AssetTable* assets = nullptr;
  WindowConfig window = main_window;
  std::span<const unsigned char> window_icon_rgba;  // 32 x 32, 4 bytes per pixel
  std::string start_url;
  std::string data_dir;  // local storage, IndexedDB
  std::string cache_dir;
  std::string probe_script;
  LaunchOptions launch;
};

using GetEnv = const char* (*)(const char* name);

// The per-user data and cache folders, named after the application identifier,
// following the XDG base directory rules (relative settings are ignored).
Result<std::string> user_dir(GetEnv getenv, const char* xdg_variable, std::string_view home_fallback);

Result<Context> build_context(const assets::AssetTable& assets,
                              std::span<const unsigned char> window_icon_rgba,
                              LaunchOptions launch,
                              GetEnv getenv);

}  // namespace veltra::app
