#pragma once
// The read-only table of packed web files. The packer generates the data and a perfect-hash
// probe over the keys; everything here is plain constant data, so nothing runs at start-up.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace veltra::assets {

struct PackedAsset {
  const char* key_data;  // "/index.html": forward slashes, leading "/"
  std::uint32_t key_size;
  const unsigned char* data;  // Brotli stream
  std::uint32_t data_size;
  std::uint32_t raw_size;  // size after decompression

  std::string_view key() const noexcept { return {key_data, key_size}; }
  std::span<const unsigned char> compressed() const noexcept { return {data, data_size}; }
};

struct AssetTable {
  // Perfect-hash probe: the entry stored under exactly this key, or null.
  const PackedAsset* (*find)(std::string_view key) noexcept;
  std::span<const PackedAsset> entries;  // sorted by key
};

}  // namespace veltra::assets
