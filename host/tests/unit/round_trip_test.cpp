// Every file of the fixture folder comes back from the generated table byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/brotli.hpp"
#include "fixture.hpp"

namespace fs = std::filesystem;

namespace {

// The file is read whole in binary mode, so bytes such as CR LF are compared unchanged.
std::vector<unsigned char> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RoundTrip, EveryFixtureFileComesBackByteForByte) {
  const auto& table = embedded_assets();
  std::size_t files = 0;
  // FIXTURE_SITE is the folder the table was packed from, and keys are built the same way as the
  // packer builds them: "/" plus the relative path with forward slashes.
  for (const auto& entry : fs::recursive_directory_iterator(FIXTURE_SITE)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + fs::relative(entry.path(), FIXTURE_SITE).generic_string();
    const auto* hit = table.find(key);
    ASSERT_NE(hit, nullptr) << key;
    EXPECT_EQ(hit->key(), key);
    auto bytes = veltra::assets::brotli_decompress(hit->compressed(), hit->raw_size);
    ASSERT_TRUE(bytes) << key << ": " << bytes.error().message;
    EXPECT_EQ(bytes.value(), read_file(entry.path())) << key;
  }
  // Every file was already found in the table, so a count mismatch can only mean table entries
  // that have no file.
  EXPECT_EQ(table.entries.size(), files) << "the table holds files that are not in the folder";
}

TEST(RoundTrip, EntriesAreSortedAndEachIsFoundUnderItsOwnKey) {
  const auto& entries = embedded_assets().entries;
  // The keys must be sorted, and find must return the address of each entry itself, a pointer into
  // entries.
  EXPECT_TRUE(
      std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); }));
  for (const auto& entry : entries) EXPECT_EQ(embedded_assets().find(entry.key()), &entry);
}

TEST(RoundTrip, ProbeMissesKeysThatAreOnlyPrefixesOrExtensions) {
  const auto& table = embedded_assets();
  // Lookup must match keys exactly: a prefix, a longer extension, a trailing space, other letter
  // case, a missing slash and the empty key all miss.
  for (std::string_view key : {"/index.htm", "/index.html ", "/index.htmlx", "index.html", "/INDEX.HTML", ""}) {
    EXPECT_EQ(table.find(key), nullptr) << key;
  }
  // The explicit length 12 keeps the NUL, so this key differs from the 11-character "/index.html"
  // and must miss.
  EXPECT_EQ(table.find(std::string_view("/index.html\0", 12)), nullptr);
}

}  // namespace
