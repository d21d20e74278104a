#pragma once
// Answers one request of the application origin from the asset table.

#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"

namespace veltra::assets {

struct Response {
  int status = 200;
  std::string_view reason = "OK";
  std::string_view content_type;
  std::vector<unsigned char> body;
};

// A host other than the application's, or no file even after the fallbacks, is a 404;
// a file that does not decode is a 500. The body is decompressed afresh on every call.
Response serve(const AssetTable& table, std::string_view host, std::string_view path);

}  // namespace veltra::assets
