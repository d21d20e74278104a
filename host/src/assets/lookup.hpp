#pragma once
// Maps a request path of the application origin to a file of the asset table.

#include <array>
#include <string>
#include <string_view>

#include "assets/asset_table.hpp"

namespace veltra::assets {

// Percent-decodes `path` ("%zz" and a lone "%" stay as they are) and replaces every
// invalid UTF-8 sequence with U+FFFD, so the result is always valid UTF-8.
std::string percent_decode_lossy(std::string_view path);

// Replaces ill-formed UTF-8 (overlong forms, surrogates, truncated sequences, bytes
// above U+10FFFF) with U+FFFD, one replacement per maximal ill-formed subpart.
std::string repair_utf8(std::string_view bytes);

// The keys tried for a request path, in order: name, name.html, name/index.html, index.html.
std::array<std::string, 4> candidate_keys(std::string_view request_path);

// The first candidate present in the table, or null when even "/index.html" is missing.
// Only the table is consulted: hostile paths can at worst miss and fall back.
const PackedAsset* resolve(const AssetTable& table, std::string_view request_path);

}  // namespace veltra::assets
