#pragma once
// What the window does with an address the page asks it to show.

#include <string_view>

namespace veltra::app {

enum class Verdict {
  allow,            // stays in the window
  open_externally,  // handed to the person's default browser or mail program
  refuse,
};

// A navigation of the main window: the application origin (and in development mode the
// development server) stays; http, https and mailto leave for the default handler; the rest is refused.
Verdict classify_navigation(std::string_view uri, bool dev_mode) noexcept;

// A request for a new window never gets one: only the external hand-over or a refusal.
Verdict classify_new_window(std::string_view uri) noexcept;

}  // namespace veltra::app
