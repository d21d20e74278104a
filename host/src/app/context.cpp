/*
 * Turns the command line and the environment into the Context the window is built from.
 * parse_command_line fills LaunchOptions. build_context then checks the asset table and the icon,
 * picks the start URL, resolves the data and cache folders through user_dir and reads the probe
 * script, returning the first failure as an Error. getenv is passed in as a function pointer, so
 * the environment can be supplied by the caller.
 */
#include "app/context.hpp"

#include <fstream>
#include <iterator>

namespace veltra::app {

Result<LaunchOptions> parse_command_line(int argc, const char* const* argv) {
  LaunchOptions options;
#ifdef VELTRA_DEV_SERVER_DEFAULT
  // When this build definition is set, dev mode is on from the start, and no argument turns it
  // off.
  options.dev_mode = true;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--dev") {
      options.dev_mode = true;
    } else if (arg == "--automation") {
      options.automation = true;
    } else if (arg == "--exit-after-probe") {
      options.exit_after_probe = true;
    } else if (arg == "--probe" && i + 1 < argc) {
      options.probe_path = argv[++i];
    } else {
      return Error{ErrorCode::invalid_argument, "unknown argument: " + std::string(arg)};
    }
  }
  return options;
}

Result<std::string> user_dir(GetEnv getenv, const char* xdg_variable, std::string_view home_fallback) {
  const char* xdg = getenv(xdg_variable);
  std::string base;
  // The XDG variable is used only when it holds an absolute path. Otherwise, with HOME=/home/u and
  // XDG_DATA_HOME unset, the result is /home/u/.local/share/ followed by app_id.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      return Error{ErrorCode::not_found, std::string("neither ") + xdg_variable + " nor HOME is an absolute path"};
    }
    base = std::string(home) + "/" + std::string(home_fallback);
  }
  return base + "/" + std::string(app_id);
}

Result<Context> build_context(const assets::AssetTable& assets,
                              std::span<const unsigned char> window_icon_rgba,
                              LaunchOptions launch,
                              GetEnv getenv) {
  // In dev mode the pages come from the development server, so a missing /index.html is not an
  // error.
  if (!launch.dev_mode && assets.find("/index.html") == nullptr) {
    return Error{ErrorCode::not_found, "the embedded files hold no /index.html"};
  }
  // 32 × 32 pixels at 4 bytes each is exactly 4096 bytes.
  if (window_icon_rgba.size() != 32 * 32 * 4) {
    return Error{ErrorCode::corrupt_data, "the window icon is not 32 x 32 RGBA"};
  }
  Context context;
  // The context keeps a pointer to the asset table and a span over the icon bytes, so both must
  // outlive it.
  context.assets = &assets;
  context.window_icon_rgba = window_icon_rgba;
  context.start_url = std::string(launch.dev_mode ? dev_server_url : start_url);

  auto data = user_dir(getenv, "XDG_DATA_HOME", ".local/share");
  if (!data) return data.error();
  auto cache = user_dir(getenv, "XDG_CACHE_HOME", ".cache");
  if (!cache) return cache.error();
  context.data_dir = std::move(data).value();
  context.cache_dir = std::move(cache).value();

  if (!launch.probe_path.empty()) {
    std::ifstream in(launch.probe_path, std::ios::binary);
    if (!in) return Error{ErrorCode::not_found, "cannot read the probe script " + launch.probe_path};
    context.probe_script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // launch is moved only at the end, after probe_path has been read from it.
  context.launch = std::move(launch);
  return context;
}

}  // namespace veltra::app
