// Hostile request paths only ever meet the table: they can miss and fall back, nothing else.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "assets/lookup.hpp"
#include "assets/serve.hpp"
#include "fixture.hpp"

namespace {

using veltra::assets::resolve;

// Each parameter is a raw request path that tries to leave the table: traversal, encoded dots, NUL
// bytes, overlong or invalid UTF-8, backslashes, or sheer length (up to 1 MiB).
class HostilePath : public testing::TestWithParam<std::string> {};

// Each such path must resolve to the root page entry, and serve must answer it with 200 and
// text/html.
TEST_P(HostilePath, IsAnsweredWithTheRootPageFromTheTable) {
  const auto* hit = resolve(embedded_assets(), GetParam());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key(), "/index.html");
  const auto response = veltra::assets::serve(embedded_assets(), "localhost", GetParam());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "text/html");
}

// The std::string forms with explicit lengths keep an embedded trailing NUL that a plain literal
// would drop.
INSTANTIATE_TEST_SUITE_P(Paths,
                         HostilePath,
                         testing::Values("/../../../../etc/passwd",
                                         "/..%2F..%2F..%2Fetc%2Fpasswd",
                                         "/%2e%2e/%2e%2e/etc/hostname",
                                         "/themes/../index.html/../../x",
                                         "/index.html%00.png",
                                         "/%00",
                                         std::string("/index.html\0", 12),
                                         "/%C0%AE%C0%AE/%C0%AE%C0%AE/etc/passwd",
                                         "/%ED%A0%80%ED%B0%80",
                                         "/\xff\xfe\xfd",
                                         "/%25%32%65%25%32%65/secret",
                                         "//etc/passwd",
                                         "\\..\\..\\windows\\win.ini",
                                         std::string(1 << 20, 'a'),
                                         "/" + std::string(100000, '/'),
                                         std::string(50000, '%')));

TEST(HostilePath, RandomBytesNeverCrashAndAlwaysFallBackToTheTable) {
  // A fixed seed makes the 20000 random paths (0 to 300 bytes each) the same on every run, so a
  // failure can be reproduced.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
  for (int i = 0; i < 20000; ++i) {
    std::string path(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : path) c = static_cast<char>(byte(random));
    const auto* hit = resolve(embedded_assets(), path);
    ASSERT_NE(hit, nullptr);
    const std::string decoded = veltra::assets::percent_decode_lossy(path);
    // If repair_utf8 returns its input unchanged, percent_decode_lossy already produced valid
    // UTF-8.
    ASSERT_EQ(veltra::assets::repair_utf8(decoded), decoded) << "decoding left invalid UTF-8";
  }
}

}  // namespace
