/*
 * Checks content_type(key, head) against a table of request keys and the first bytes of each file.
 * The cases show that magic numbers are sniffed before the extension table is consulted, except
 * for .svg, which is never sniffed. A listed extension gives its type, an unlisted one gives
 * text/html, and a name with no extension gives application/octet-stream. Each Case is one run of
 * the parameterised test.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  std::string key;
  std::string head;  // first bytes of the file
  std::string type;
};

// gtest finds this overload and names a failing case by its key instead of dumping the raw head
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.key; }

class ContentType : public testing::TestWithParam<Case> {};

TEST_P(ContentType, FollowsMagicNumbersThenTheExtensionTable) {
  const Case& c = GetParam();
  // The span covers c.head.size(), so NUL bytes inside head are part of the input.
  const auto* bytes = reinterpret_cast<const unsigned char*>(c.head.data());
  EXPECT_EQ(veltra::assets::content_type(c.key, {bytes, c.head.size()}), c.type);
}

// Both heads are built with explicit lengths because they contain NUL bytes that a C-string
// constructor would stop at: png is 16 bytes and ttf is 6.
const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const std::string ttf("\0\x01\0\0\0\x10", 6);

// The extension is what follows the last dot of the final segment. "/a.tar.gz" reads as gz, and
// "/v1.2/LICENSE" has none. "/short" shows that the first two PNG signature bytes are not enough
// to sniff.
INSTANTIATE_TEST_SUITE_P(
    Table,
    ContentType,
    testing::Values(Case{"/favicon.png", png, "image/png"},
                    Case{"/picture", png, "image/png"},  // sniffed even without a name
                    Case{"/x.txt", png, "image/png"},    // content wins over the name
                    Case{"/f/KaTeX_Main.woff", "wOFF\0\1\0\0", "font/woff"},
                    Case{"/assets/fonts/Mona-Sans.woff2", "wOF2\0\1", "font/woff2"},
                    Case{"/assets/fonts/Arimo-Variable.ttf", ttf, "font/ttf"},
                    Case{"/f/apple.ttf", "true\0\x10", "font/ttf"},
                    Case{"/icons/sprite.svg", png, "image/svg+xml"},  // .svg is never sniffed
                    Case{"/icons/sprite.SVG", "wOF2", "image/svg+xml"},
                    Case{"/a.css", "body{}", "text/css"},
                    Case{"/a.csv", "a,b", "text/csv"},
                    Case{"/a.html", "<!doctype html>", "text/html"},
                    Case{"/favicon.ico", "\0\0\1\0", "image/vnd.microsoft.icon"},
                    Case{"/_app/immutable/chunks/Chat.dd8a5718.js", "import", "text/javascript"},
                    Case{"/manifest.json", "{", "application/json"},
                    Case{"/a.jsonld", "{", "application/ld+json"},
                    Case{"/a.mp4",
                         "\0\0\0\x18"
                         "ftyp",
                         "video/mp4"},
                    Case{"/a.bin", "xyz", "application/octet-stream"},
                    Case{"/a.rtf", "{\\rtf1", "application/rtf"},
                    Case{"/robots.txt", "User-agent", "text/plain"},
                    Case{"/a.webp", "RIFF", "text/html"},  // unknown extensions are HTML
                    Case{"/a.mjs", "import", "text/html"},
                    Case{"/a.tar.gz", "\x1f\x8b", "text/html"},                // the last extension counts
                    Case{"/LICENSE", "MIT", "application/octet-stream"},       // no dot at all
                    Case{"/v1.2/LICENSE", "MIT", "application/octet-stream"},  // a dot in a folder is no extension
                    Case{"/dotted.", "x", "text/html"},
                    Case{"/empty.png", "", "text/html"},  // too short to sniff, .png is not in the table
                    Case{"/short", "\x89P", "application/octet-stream"}));

}  // namespace
