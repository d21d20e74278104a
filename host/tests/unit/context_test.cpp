/*
 * Tests the launch side of the app. user_dir and build_context read the environment through an
 * injected getenv, here fake_getenv over the global map environment, which each test sets before
 * calling. parse_command_line turns argv into LaunchOptions. run_on_big_stack runs work on another
 * thread, whose stack must be at least 8 MiB.
 */
#include "app/context.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <string>
#include <vector>

#include "core/big_stack_thread.hpp"
#include "fixture.hpp"

// The build-time window icon as raw RGBA bytes; the icon tests expect 4096 of them.
std::span<const unsigned char> window_icon_rgba() noexcept;

namespace {

using veltra::app::parse_command_line;

// Shared mutable state: each test assigns it first, so results do not depend on test order.
std::map<std::string, std::string> environment;
// Returns nullptr for an unset name, as getenv does. Otherwise it returns a pointer into the map,
// which stays valid until environment is reassigned.
const char* fake_getenv(const char* name) {
  auto it = environment.find(name);
  return it == environment.end() ? nullptr : it->second.c_str();
}

struct DirCase {
  std::map<std::string, std::string> env;
  const char* data_dir;  // nullptr: an error
};

class UserDirs : public testing::TestWithParam<DirCase> {};

TEST_P(UserDirs, FollowTheXdgRulesAndTheAppId) {
  environment = GetParam().env;
  // An absolute XDG_DATA_HOME is used as given, while a relative or empty one falls back to HOME
  // plus ".local/share". A missing or relative HOME is an error. Every success case appends the
  // app id.
  auto dir = veltra::app::user_dir(&fake_getenv, "XDG_DATA_HOME", ".local/share");
  if (GetParam().data_dir == nullptr) {
    EXPECT_FALSE(dir);
  } else {
    ASSERT_TRUE(dir) << dir.error().message;
    EXPECT_EQ(dir.value(), GetParam().data_dir);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    UserDirs,
    testing::Values(DirCase{{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}, "/x/data/com.quorix.veltra"},
                    DirCase{{{"HOME", "/home/u"}}, "/home/u/.local/share/com.quorix.veltra"},
                    DirCase{{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/u"}},
                            "/home/u/.local/share/com.quorix.veltra"},
                    DirCase{{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.quorix.veltra"},
                    DirCase{{}, nullptr},
                    DirCase{{{"HOME", "relative"}}, nullptr}));

TEST(CommandLine, KnownFlagsAreReadAndUnknownOnesNamed) {
  const char* ok[] = {"veltra", "--dev", "--automation", "--probe", "p.js", "--exit-after-probe"};
  auto options = parse_command_line(6, ok);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options.value().dev_mode);
  EXPECT_TRUE(options.value().automation);
  EXPECT_TRUE(options.value().exit_after_probe);
  EXPECT_EQ(options.value().probe_path, "p.js");

  const char* plain[] = {"veltra"};
  auto defaults = parse_command_line(1, plain);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults.value().automation) << "automation must never be on in a normal run";

  // A flag nobody knows and "--probe" with no path after it must both fail; bad.back() is the
  // offending argument, and the message must name it.
  for (std::vector<const char*> bad :
       {std::vector<const char*>{"veltra", "--bogus"}, std::vector<const char*>{"veltra", "--probe"}}) {
    auto result = parse_command_line(static_cast<int>(bad.size()), bad.data());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find(bad.back()), std::string::npos) << result.error().message;
  }
}

TEST(Context, IsBuiltWithTheStartPageAndPerUserFolders) {
  environment = {{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}};
  // Empty LaunchOptions stand for a plain run. Only the XDG variables are set, so HOME is not
  // needed when both XDG folders are absolute.
  auto context = veltra::app::build_context(embedded_assets(), window_icon_rgba(), {}, &fake_getenv);
  ASSERT_TRUE(context) << context.error().message;
  EXPECT_EQ(context.value().start_url, "app://localhost/");
  EXPECT_EQ(context.value().data_dir, "/d/com.quorix.veltra");
  EXPECT_EQ(context.value().cache_dir, "/c/com.quorix.veltra");
  EXPECT_EQ(context.value().window.title, "Tessaly大模型API桌面端-DeepSeek版");
  EXPECT_EQ(context.value().window.width, 800);
  EXPECT_EQ(context.value().window.height, 600);
}

TEST(Context, FailsWithAReasonWhenSomethingIsMissing) {
  environment = {{"HOME", "/h"}};
  // The finder answers every key with nullptr and the entry span is empty, so the table has no
  // index page.
  const veltra::assets::AssetTable empty{
      [](std::string_view) noexcept -> const veltra::assets::PackedAsset* { return nullptr; }, {}};
  auto no_index = veltra::app::build_context(empty, window_icon_rgba(), {}, &fake_getenv);
  ASSERT_FALSE(no_index);
  EXPECT_NE(no_index.error().message.find("index.html"), std::string::npos);

  veltra::app::LaunchOptions probe;
  probe.probe_path = "/nonexistent/probe.js";
  auto no_probe = veltra::app::build_context(embedded_assets(), window_icon_rgba(), probe, &fake_getenv);
  ASSERT_FALSE(no_probe);
  EXPECT_NE(no_probe.error().message.find("probe"), std::string::npos);

  // Only 100 bytes of the icon are passed, fewer than the 4096 of a 32 by 32 RGBA image, and
  // build_context must refuse them.
  auto bad_icon = veltra::app::build_context(embedded_assets(), window_icon_rgba().first(100), {}, &fake_getenv);
  EXPECT_FALSE(bad_icon);
}

TEST(BigStackThread, RunsTheWorkOnAThreadWithAtLeastEightMebibytes) {
  std::size_t stack = 0;
  pthread_t worker{};
  ASSERT_TRUE(veltra::run_on_big_stack([&] {
    worker = pthread_self();
    pthread_attr_t attr;
    // pthread_getattr_np, a GNU extension, reads the attributes of the running thread, including
    // the stack size it actually got.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  }));
  // 8 << 20 is 8388608 bytes, that is 8 MiB.
  EXPECT_GE(stack, std::size_t{8} << 20);
  // The worker id is captured inside the lambda and compared outside it, which shows the work did
  // not run on the calling thread.
  EXPECT_FALSE(pthread_equal(worker, pthread_self()));
}

}  // namespace
