#include "assets/brotli.hpp"

#include <brotli/decode.h>

#include <string>

namespace veltra::assets {

Result<std::vector<unsigned char>> brotli_decompress(std::span<const unsigned char> compressed,
                                                     std::size_t decoded_size) {
  // One spare byte lets a stream that is longer than announced show up as a size mismatch.
  std::vector<unsigned char> out(decoded_size + 1);
  std::size_t produced = out.size();
  const BrotliDecoderResult rc = BrotliDecoderDecompress(compressed.size(), compressed.data(), &produced, out.data());
  if (rc != BROTLI_DECODER_RESULT_SUCCESS) {
    return Error{ErrorCode::corrupt_data, "BrotliDecoderDecompress failed"};
  }
  if (produced != decoded_size) {
    return Error{ErrorCode::corrupt_data,
                 "BrotliDecoderDecompress produced " + std::to_string(produced) + " bytes, expected " +
                     std::to_string(decoded_size)};
  }
  out.pop_back();
  return out;
}

}  // namespace veltra::assets
