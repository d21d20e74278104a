#pragma once
// Content type of a served file: leading bytes for a few binary formats, else the extension.

#include <span>
#include <string_view>

namespace veltra::assets {

// `key` is the stored key of the file that is served (not the request path), `head` its
// first decompressed bytes (any length; only the first few are read).
std::string_view content_type(std::string_view key, std::span<const unsigned char> head) noexcept;

}  // namespace veltra::assets
