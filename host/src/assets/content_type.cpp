/*
 * Picks the MIME type of a served file by matching its first decoded bytes against a short
 * signature table, unless the name ends in svg, and otherwise by a case-insensitive lookup of the
 * extension after the last dot of the file name.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace veltra::assets {
namespace {

struct Magic {
  std::string_view bytes;
  std::string_view type;
};

// PNG images and the web font formats are recognised by content; everything else by name.
constexpr std::array<Magic, 5> magic_numbers{{
    {{"\x89PNG\r\n\x1A\n", 8}, "image/png"},
    {"wOFF", "font/woff"},
    {"wOF2", "font/woff2"},
    {{"\x00\x01\x00\x00", 4}, "font/ttf"},
    {"true", "font/ttf"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> extension_types{{
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

// Folds only ASCII A to Z, leaving other bytes unchanged; strings of different length are unequal
// before any byte is compared.
bool iequals(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string_view content_type(std::string_view key, std::span<const unsigned char> head) noexcept {
  const std::string_view file_name = key.substr(key.rfind('/') + 1);  // npos + 1 == 0
  // Only the part after the last slash is searched, so "/v1.2/app" has no extension, while
  // "/b.min.css" yields "css".
  const std::size_t dot = file_name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file_name.substr(dot + 1);

  // An SVG file may begin with anything (it is text), so it is never sniffed.
  if (!iequals(extension, "svg")) {
    for (const Magic& magic : magic_numbers) {
      // The size check keeps memcmp inside `head`, so a short or empty body matches no signature
      // and falls through to the extension.
      if (head.size() >= magic.bytes.size() && std::memcmp(head.data(), magic.bytes.data(), magic.bytes.size()) == 0) {
        return magic.type;
      }
    }
  }
  // Sniffing runs before this test, so a file without a dot can still be typed by its content.
  if (dot == std::string_view::npos) return "application/octet-stream";
  // Example: "/app.JS" gives extension "JS", which iequals matches to "js", so the type is
  // text/javascript.
  for (const auto& [ext, type] : extension_types) {
    if (iequals(extension, ext)) return type;
  }
  return "text/html";
}

}  // namespace veltra::assets
