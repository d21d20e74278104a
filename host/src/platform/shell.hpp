#pragma once
// The native side: one window with a web view that answers the application origin from the
// asset table. Each backend (WebKitGTK, WebView2) defines this in its own source file.

#include "app/context.hpp"
#include "core/result.hpp"

namespace veltra::platform {

// Opens the window `main` and runs the event loop until it closes; returns the exit status.
// An error means the shell or the web view could not start.
Result<int> run_shell(const app::Context& context, int argc, char** argv);

}  // namespace veltra::platform
