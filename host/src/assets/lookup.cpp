/*
 * Turns a request path into asset-table keys and returns the first one stored. The path loses one
 * trailing slash, is percent-decoded byte by byte, then repaired to valid UTF-8 and given exactly
 * one leading slash. It is then tried as itself, with ".html", as a directory index, and finally
 * as the root "/index.html".
 */
#include "assets/lookup.hpp"

namespace veltra::assets {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct LeadByte {
  int continuation_bytes;     // 0 marks a byte that can never start a sequence
  unsigned char second_low;   // allowed range of the first continuation byte; it is
  unsigned char second_high;  // narrower for E0, ED, F0 and F4 (overlongs, surrogates, > U+10FFFF)
};

// Bytes 80 to C1 and F5 to FF get zero continuations, so each one is replaced on its own.
LeadByte classify(unsigned char b) noexcept {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const LeadByte kind = classify(lead);
    if (kind.continuation_bytes == 0) {
      out.append(replacement);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    bool complete = true;
    // `taken` counts the lead byte plus the continuation bytes accepted so far. A bad or missing
    // byte stops the loop before being counted, so it is read again as a new lead. Example: E2 82
    // 41 gives one U+FFFD, then "A".
    for (int k = 0; k < kind.continuation_bytes; ++k, ++taken) {
      const unsigned char low = k == 0 ? kind.second_low : 0x80;
      const unsigned char high = k == 0 ? kind.second_high : 0xBF;
      if (i + taken >= bytes.size()) {
        complete = false;
        break;
      }
      const auto c = static_cast<unsigned char>(bytes[i + taken]);
      if (c < low || c > high) {
        complete = false;
        break;
      }
    }
    if (complete) {
      out.append(bytes.substr(i, taken));
    } else {
      out.append(replacement);
    }
    i += taken;
  }
  return out;
}

std::string percent_decode_lossy(std::string_view path) {
  std::string raw;
  raw.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both digits must exist, so a "%4" at the very end is copied literally.
    if (path[i] == '%' && i + 2 < path.size()) {
      const int high = hex_value(path[i + 1]);
      const int low = hex_value(path[i + 2]);
      if (high >= 0 && low >= 0) {
        // Any byte can come out here, including "/" from "%2F" or bytes of invalid UTF-8;
        // repair_utf8 then fixes the latter.
        raw.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    raw.push_back(path[i]);
  }
  return repair_utf8(raw);
}

std::array<std::string, 4> candidate_keys(std::string_view request_path) {
  std::string_view p = request_path;
  // Example: "/docs/" becomes "/docs", so the keys tried are "/docs", "/docs.html" and
  // "/docs/index.html". Only one slash is stripped, here and at the front.
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  std::string name = percent_decode_lossy(p);
  if (name.empty()) {
    // For "/" or "", the first and last candidates are both "/index.html".
    name = "index.html";
  } else if (name.front() == '/') {
    name.erase(0, 1);
  }
  const std::string key = "/" + name;
  return {key, key + ".html", key + "/index.html", std::string("/index.html")};
}

const PackedAsset* resolve(const AssetTable& table, std::string_view request_path) {
  for (const std::string& key : candidate_keys(request_path)) {
    if (const PackedAsset* hit = table.find(key)) return hit;
  }
  return nullptr;
}

}  // namespace veltra::assets
