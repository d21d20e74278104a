/*
 * Parses the command line and builds the application context on the large-stack thread, then hands
 * that context to the platform shell. Exit codes: 2 for bad usage; 101 when the thread, the
 * context or the shell start fails; otherwise the shell's own status.
 */
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "app/context.hpp"
#include "core/big_stack_thread.hpp"
#include "platform/shell.hpp"

// Generated at build time: the packed web application and the window icon.
const veltra::assets::AssetTable& embedded_assets() noexcept;
std::span<const unsigned char> window_icon_rgba() noexcept;

int main(int argc, char** argv) {
  using namespace veltra;
  auto options = app::parse_command_line(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "veltra: %s\nusage: veltra [--dev] [--automation] [--probe SCRIPT [--exit-after-probe]]\n",
                 options.error().message.c_str());
    return 2;
  }

  // An optional because Result has no default constructor and is filled inside the lambda. When
  // `started` is true the lambda has run, so the optional is engaged when it is dereferenced
  // below.
  std::optional<Result<app::Context>> context;
  const bool started = run_on_big_stack([&] {
    context.emplace(
        app::build_context(embedded_assets(), window_icon_rgba(), options.value(), [](const char* name) -> const char* {
          return std::getenv(name);
        }));
  });
  if (!started) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 101;
  }
  if (!*context) {
    std::fprintf(stderr, "veltra: creating the application context failed: %s\n", (*context).error().message.c_str());
    return 101;
  }

  auto status = platform::run_shell(context->value(), argc, argv);
  if (!status) {
    std::fprintf(stderr, "veltra: fatal error while starting the application: %s\n", status.error().message.c_str());
    return 101;
  }
  return status.value();
}
