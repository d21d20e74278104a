#pragma once

#include <span>
#include <vector>

#include "core/result.hpp"

namespace veltra::assets {

// Decodes one Brotli stream whose decoded size is known in advance; any other size is an error.
Result<std::vector<unsigned char>> brotli_decompress(std::span<const unsigned char> compressed,
                                                     std::size_t decoded_size);

}  // namespace veltra::assets
