/*
 * Checks classify_navigation, which sorts a main-window navigation into allow, refuse or
 * open_externally, and classify_new_window for requests to open another window. The app origin,
 * its blob URLs and about:blank are allowed, whatever the letter case of the scheme and host.
 * http, https and mailto go out. Other hosts of the app scheme, file, javascript, data, foreign
 * blob URLs, ftp and the empty string are refused.
 */
#include "app/navigation.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using veltra::app::Verdict;

struct Case {
  const char* uri;
  bool dev_mode;
  Verdict navigation;  // main window going to `uri`
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.uri << (c.dev_mode ? " (dev)" : ""); }

class Navigation : public testing::TestWithParam<Case> {};

TEST_P(Navigation, KeepsTheAppOriginAndSendsWebAddressesOut) {
  EXPECT_EQ(veltra::app::classify_navigation(GetParam().uri, GetParam().dev_mode), GetParam().navigation);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    Navigation,
    testing::Values(
        Case{"app://localhost/index.html", false, Verdict::allow},
        Case{"app://localhost/c/42?x=1#y", false, Verdict::allow},
        Case{"app://localhost", false, Verdict::allow},
        Case{"APP://LOCALHOST/auth", false, Verdict::allow},
        Case{"blob:app://localhost/8a6e0f1e-0c39-4b6e-9f3e-2d2f5f6f1a10", false, Verdict::allow},
        Case{"about:blank", false, Verdict::allow},
        Case{"app://localhost.evil.example/", false, Verdict::refuse},
        Case{"app://localhost@evil.example/", false, Verdict::refuse},
        Case{"app://other/", false, Verdict::refuse},
        Case{"https://example.com/docs", false, Verdict::open_externally},
        Case{"HTTP://example.com/", false, Verdict::open_externally},
        Case{"mailto:help@example.com", false, Verdict::open_externally},
        Case{"http://localhost:5173/", false, Verdict::open_externally},  // the dev server only counts in dev mode
        Case{"http://localhost:5173/auth", true, Verdict::allow},
        Case{"http://127.0.0.1:5173/", true, Verdict::allow},
        Case{"http://localhost:51730/", true, Verdict::open_externally},
        Case{"file:///etc/passwd", false, Verdict::refuse},
        Case{"javascript:alert(1)", false, Verdict::refuse},
        Case{"data:text/html,<p>x</p>", false, Verdict::refuse},
        Case{"blob:https://example.com/1", false, Verdict::refuse},
        Case{"ftp://example.com/", false, Verdict::refuse},
        Case{"", false, Verdict::refuse}));

struct WindowCase {
  const char* uri;
  Verdict verdict;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.uri; }

class NewWindow : public testing::TestWithParam<WindowCase> {};

// No case here returns allow. Web and mailto addresses go out, and everything else, even the app
// origin, is refused.
TEST_P(NewWindow, NeverStaysInTheApp) {
  EXPECT_EQ(veltra::app::classify_new_window(GetParam().uri), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         NewWindow,
                         testing::Values(WindowCase{"https://example.com/", Verdict::open_externally},
                                         WindowCase{"http://example.com/", Verdict::open_externally},
                                         WindowCase{"mailto:a@example.com", Verdict::open_externally},
                                         WindowCase{"app://localhost/index.html", Verdict::refuse},
                                         WindowCase{"about:blank", Verdict::refuse},
                                         WindowCase{"file:///tmp/x", Verdict::refuse},
                                         WindowCase{"javascript:void(0)", Verdict::refuse}));

}  // namespace
