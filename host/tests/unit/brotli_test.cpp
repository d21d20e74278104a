/*
 * Checks brotli_decompress against the packed fixture table. The announced raw size must match
 * exactly, damaged or truncated streams must fail, and a zero-byte file must decode to an empty
 * buffer.
 */
#include "assets/brotli.hpp"

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace {

using veltra::assets::brotli_decompress;

TEST(Brotli, WrongAnnouncedSizeIsAnErrorNotATruncation) {
  const auto* index = embedded_assets().find("/index.html");
  ASSERT_NE(index, nullptr);
  // A control decode with the true size comes first, so the failures below can only come from the
  // size and not from a bad entry.
  ASSERT_TRUE(brotli_decompress(index->compressed(), index->raw_size));
  // The sizes 0, one short and one long around the true length must each report corrupt_data
  // rather than a shortened or padded result.
  for (std::size_t size : {std::size_t{0}, std::size_t{index->raw_size - 1}, std::size_t{index->raw_size + 1}}) {
    auto result = brotli_decompress(index->compressed(), size);
    ASSERT_FALSE(result) << size;
    EXPECT_EQ(result.error().code, veltra::ErrorCode::corrupt_data);
  }
}

TEST(Brotli, DamagedStreamIsRejected) {
  const auto* noise = embedded_assets().find("/assets/noise.bin");
  ASSERT_NE(noise, nullptr);
  auto stream = std::vector<unsigned char>(noise->compressed().begin(), noise->compressed().end());
  auto truncated = std::span<const unsigned char>(stream).first(stream.size() / 2);
  EXPECT_FALSE(brotli_decompress(truncated, noise->raw_size));
  const std::vector<unsigned char> garbage{0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
  EXPECT_FALSE(brotli_decompress(garbage, 10));
}

TEST(Brotli, EmptyFileRoundTrips) {
  const auto* empty = embedded_assets().find("/assets/empty.bin");
  ASSERT_NE(empty, nullptr);
  auto bytes = brotli_decompress(empty->compressed(), 0);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes.value().empty());
}

}  // namespace
