/*
 * Tests serve(table, host, path), which returns a status, a content type and a body. Host
 * localhost gets the resolved file decompressed, typed by content_type. Any other host, including
 * the empty one, gets 404 text/plain "Not Found". A table without a root page gives 404, and an
 * entry that fails to decompress gives 500.
 */
#include "assets/serve.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fixture.hpp"

namespace {

using veltra::assets::serve;

struct Case {
  const char* host;
  const char* path;
  int status;
  const char* type;
  const char* body_start;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.host << c.path; }

class Serve : public testing::TestWithParam<Case> {};

TEST_P(Serve, AnswersWithStatusTypeAndBody) {
  const Case& c = GetParam();
  const auto response = serve(embedded_assets(), c.host, c.path);
  EXPECT_EQ(response.status, c.status);
  EXPECT_EQ(response.content_type, c.type);
  const std::string body(response.body.begin(), response.body.end());
  // Only the start of the body is compared, which is enough to tell which file answered; a failure
  // shows the first 40 bytes.
  EXPECT_TRUE(body.starts_with(c.body_start)) << body.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    Serve,
    testing::Values(Case{"localhost", "/", 200, "text/html", "<!doctype html>\n<html"},
                    Case{"localhost", "/auth", 200, "text/html", "<!doctype html>\n<html"},
                    Case{"localhost", "/_app/immutable/entry.js", 200, "text/javascript", "import { greet }"},
                    Case{"localhost", "/themes/rosepine%2Ddawn.css", 200, "text/css", "body {"},
                    Case{"localhost", "/assets/logo.png", 200, "image/png", "\x89PNG"},
                    Case{"localhost", "/assets/font.woff2", 200, "font/woff2", "wOF2"},
                    Case{"localhost", "/assets/shape.svg", 200, "image/svg+xml", "<svg"},
                    Case{"localhost", "/LICENSE", 200, "application/octet-stream", "no extension"},
                    Case{"localhost", "/_app/version.json", 200, "application/json", "{\"version\""},
                    Case{"evil.example", "/index.html", 404, "text/plain", "Not Found"},
                    Case{"", "/", 404, "text/plain", "Not Found"}));

TEST(Serve, MissingRootPageIsARealNotFound) {
  const veltra::assets::AssetTable empty{
      [](std::string_view) noexcept -> const veltra::assets::PackedAsset* { return nullptr; }, {}};
  EXPECT_EQ(serve(empty, "localhost", "/anything").status, 404);
}

TEST(Serve, UndecodableFileIsAServerError) {
  static const unsigned char junk[] = {0xde, 0xad, 0xbe, 0xef};
  // The entry points at a four-byte stream with an announced raw size of 100, and the test expects
  // serve to answer with status 500 and text/plain.
  static const veltra::assets::PackedAsset broken{"/index.html", 11, junk, 4, 100};
  const veltra::assets::AssetTable table{
      [](std::string_view key) noexcept { return key == "/index.html" ? &broken : nullptr; }, {&broken, 1}};
  const auto response = serve(table, "localhost", "/");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
}

}  // namespace
