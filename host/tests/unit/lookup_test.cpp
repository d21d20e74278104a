/*
 * Tests resolve, which maps a request path to a table entry. It percent-decodes the path, adds a
 * missing leading slash and drops one trailing slash. It then tries the exact name, name.html and
 * name/index.html, and falls back to /index.html. It returns nullptr only when nothing matches and
 * the table has no root page. candidate_keys and percent_decode_lossy are also checked on their
 * own.
 */
#include "assets/lookup.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "fixture.hpp"

using veltra::assets::resolve;

namespace {

struct Case {
  const char* path;
  const char* served;  // stored key of the file that answers
};

// The quotes make the empty path visible in a failure message.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class LookupFallback : public testing::TestWithParam<Case> {};

TEST_P(LookupFallback, RequestPathIsAnsweredByTheExpectedFile) {
  const auto* hit = resolve(embedded_assets(), GetParam().path);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key(), GetParam().served);
}

// The double-slash case is a worked example: "/_app/immutable/entry.js//" loses one slash and
// becomes ".../entry.js/". The candidates ".../entry.js/", ".../entry.js/.html" and
// ".../entry.js//index.html" all miss, so the root page answers.
INSTANTIATE_TEST_SUITE_P(Edges,
                         LookupFallback,
                         testing::Values(Case{"/", "/index.html"},
                                         Case{"", "/index.html"},
                                         Case{"/index.html", "/index.html"},
                                         Case{"/auth", "/index.html"},
                                         Case{"/register", "/index.html"},
                                         Case{"/c/7d1f3c2a-5b7e-4a8e-9f0d-2f6c1b7e9a11", "/index.html"},
                                         Case{"/shipownerrepairs/list/42", "/index.html"},
                                         Case{"/css/bootstrap-icons/font", "/css/bootstrap-icons/font/index.html"},
                                         Case{"/css/bootstrap-icons/font/", "/css/bootstrap-icons/font/index.html"},
                                         Case{"/themes/rosepine%2Ddawn.css", "/themes/rosepine-dawn.css"},
                                         Case{"/themes/rosepine%2ddawn.css", "/themes/rosepine-dawn.css"},
                                         Case{"/notes/%E5%90%8D%20%E5%AD%97.txt", "/notes/名 字.txt"},
                                         Case{"/about", "/about.html"},
                                         Case{"/docs", "/docs/index.html"},
                                         Case{"/page", "/page"},         // exact name before name.html
                                         Case{"/guide", "/guide.html"},  // name.html before name/index.html
                                         Case{"/guide/", "/guide.html"},
                                         Case{"/docs/", "/docs/index.html"},
                                         Case{"/about.html/", "/about.html"},
                                         Case{"/no/such/file.js", "/index.html"},
                                         Case{"/_app/immutable/entry.js", "/_app/immutable/entry.js"},
                                         Case{"_app/immutable/entry.js", "/_app/immutable/entry.js"},
                                         Case{"/_app/immutable/entry.js//",
                                              "/index.html"},                   // only one trailing "/" goes
                                         Case{"/Index.html", "/index.html"}));  // keys are case-sensitive: falls back

TEST(CandidateKeys, AreTriedInTheDocumentedOrder) {
  // "/a/b/" loses its trailing slash, which gives the three candidates in order, with the root
  // page fourth.
  const auto keys = veltra::assets::candidate_keys("/a/b/");
  EXPECT_EQ(keys[0], "/a/b");
  EXPECT_EQ(keys[1], "/a/b.html");
  EXPECT_EQ(keys[2], "/a/b/index.html");
  EXPECT_EQ(keys[3], "/index.html");
}

TEST(Resolve, TableWithoutIndexAnswersUnknownPathsWithNothing) {
  // The fields are the key, its length 6, a null data pointer and zero sizes. Only the returned
  // pointer is compared, so no data is read.
  static constexpr veltra::assets::PackedAsset only{"/a.txt", 6, nullptr, 0, 0};
  const veltra::assets::AssetTable table{
      [](std::string_view key) noexcept { return key == "/a.txt" ? &only : nullptr; }, {&only, 1}};
  EXPECT_EQ(resolve(table, "/a.txt"), &only);
  EXPECT_EQ(resolve(table, "/a"), nullptr);
  // With no /index.html in the table the fallback also misses, so unknown paths give nullptr.
  EXPECT_EQ(resolve(table, "/"), nullptr);
}

struct DecodeCase {
  const char* in;
  const char* out;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }

class PercentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, DecodesAndReplacesInvalidUtf8) {
  EXPECT_EQ(veltra::assets::percent_decode_lossy(GetParam().in), GetParam().out);
}

// Invalid sequences become U+FFFD (EF BF BD). Overlong forms, surrogates and values above U+10FFFF
// are replaced byte by byte, while a truncated sequence becomes a single replacement. A raw 0x80
// that was never escaped is replaced too.
INSTANTIATE_TEST_SUITE_P(
    Table,
    PercentDecoding,
    testing::Values(DecodeCase{"/plain", "/plain"},
                    DecodeCase{"%2F%2d%41", "/-A"},
                    DecodeCase{"100%", "100%"},    // lone "%" stays
                    DecodeCase{"%zz%4", "%zz%4"},  // malformed escapes stay
                    DecodeCase{"%E4%B8%AD", "中"},
                    DecodeCase{"%FF", "\xEF\xBF\xBD"},
                    DecodeCase{"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong "/"
                    DecodeCase{"%E0%80%AF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, three bytes
                    DecodeCase{"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // UTF-16 surrogate
                    DecodeCase{"%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
                    DecodeCase{"%E4%B8", "\xEF\xBF\xBD"},  // truncated sequence is one U+FFFD
                    DecodeCase{"%E4%B8a",
                               "\xEF\xBF\xBD"
                               "a"},
                    DecodeCase{"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
                    DecodeCase{"a\x80z", "a\xEF\xBF\xBDz"}));

}  // namespace
