/*
 * Answers one request. It rejects any host other than the application's, resolves the path through
 * the fallbacks, decompresses the hit, and types it from its stored key and its decoded bytes.
 */
#include "assets/serve.hpp"

#include "app/identity.hpp"
#include "assets/brotli.hpp"
#include "assets/content_type.hpp"
#include "assets/lookup.hpp"

namespace veltra::assets {
namespace {

// The reason text doubles as the body.
Response plain(int status, std::string_view reason) {
  return {status, reason, "text/plain", std::vector<unsigned char>(reason.begin(), reason.end())};
}

}  // namespace

Response serve(const AssetTable& table, std::string_view host, std::string_view path) {
  if (host != app::origin_host) return plain(404, "Not Found");
  const PackedAsset* hit = resolve(table, path);
  if (hit == nullptr) return plain(404, "Not Found");
  auto body = brotli_decompress(hit->compressed(), hit->raw_size);
  if (!body) return plain(500, "Internal Server Error");
  // Braced initialisation evaluates left to right, so content_type reads the body before it is
  // moved out.
  Response response{200, "OK", content_type(hit->key(), body.value()), std::move(body).value()};
  return response;
}

}  // namespace veltra::assets
