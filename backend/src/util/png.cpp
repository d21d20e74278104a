/*
 * Builds small PNG and ICO images in memory without an image or compression library. encode_rgba
 * puts a filter byte before each RGBA row and wraps the rows in a zlib stream of stored blocks. It
 * frames that stream as IHDR, IDAT and IEND chunks, each closed by a CRC-32. app_icon and
 * picture_for paint pixel buffers for it, and picture_for seeds its colours and stripes from an
 * FNV-1a hash, so equal text gives equal bytes. ico_from_png puts a one-entry icon directory in
 * front of a finished PNG.
 */
#include "util/png.hpp"

#include <array>
#include <cmath>

namespace veltra::png {
namespace {

// The lookup table is built once, on the first call. Because the value is inverted on entry and on
// exit, passing a previous result as crc continues the checksum over appended data.
uint32_t crc32(std::string_view data, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (unsigned char b : data) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return ~crc;
}

void put_u32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The length counts only the data, while the CRC covers the type plus the data. type must point to
// at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, crc32(body));
}

// zlib stream of stored (uncompressed) blocks: no compression library needed for small pictures.
std::string zlib_stored(const std::string& raw) {
  std::string out = {0x78, 0x01};
  size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 70000 bytes become one block of 65535 and a final
  // block of 4465. The do-while still writes one empty final block when the input is empty.
  do {
    size_t len = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + len == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<char>(len & 0xff));
    out.push_back(static_cast<char>(len >> 8));
    out.push_back(static_cast<char>(~len & 0xff));
    out.push_back(static_cast<char>((~len >> 8) & 0xff));
    out.append(raw, pos, len);
    pos += len;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, which the zlib format requires as its trailer.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(out, (b << 16) | a);
  return out;
}

uint32_t fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

// raw holds height*(width*4+1) bytes, one zero filter byte per row, so a 16x16 image gives 1040.
// rgba must hold width*height*4 bytes.
std::string encode_rgba(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<size_t>(y) * width * 4,
               static_cast<size_t>(width) * 4);
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<uint32_t>(width));
  put_u32(header, static_cast<uint32_t>(height));
  header += std::string{8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", zlib_stored(raw));
  chunk(out, "IEND", "");
  return out;
}

std::string app_icon(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - c, y - c) / (size / 2.0);
      auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      if (d > 1.0) continue;
      bool ring = d > 0.55 && d < 0.7;
      p[0] = ring ? 230 : 18;
      p[1] = ring ? 244 : 160;
      p[2] = 255;
      p[3] = 255;
    }
  return encode_rgba(size, size, px);
}

std::string picture_for(std::string_view text, int size) {
  const uint32_t h = fnv1a(text);
  // The second colour inverts the first colour's channels, rotated by one. A top hash byte of 200
  // gives 3 + 200 % 6 = 5 stripes.
  const uint8_t r1 = h & 0xff, g1 = (h >> 8) & 0xff, b1 = (h >> 16) & 0xff;
  const uint8_t r2 = 255 - g1, g2 = 255 - b1, b2 = 255 - r1;
  const int stripes = 3 + static_cast<int>((h >> 24) % 6);
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double t = static_cast<double>(x + y) / (2.0 * size);
      // Cells whose band indices add up to an even number form a checkerboard. Those cells fade
      // along the diagonal, and the other cells stay flat in the second colour.
      bool stripe = ((x * stripes) / size + (y * stripes) / size) % 2 == 0;
      auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(stripe ? r1 + (r2 - r1) * t : r2);
      p[1] = static_cast<uint8_t>(stripe ? g1 + (g2 - g1) * t : g2);
      p[2] = static_cast<uint8_t>(stripe ? b1 + (b2 - b1) * t : b2);
      p[3] = 255;
    }
  return encode_rgba(size, size, px);
}

std::string ico_from_png(const std::string& png, int size) {
  auto le16 = [](std::string& o, uint16_t v) {
    o.push_back(static_cast<char>(v & 0xff));
    o.push_back(static_cast<char>(v >> 8));
  };
  auto le32 = [&](std::string& o, uint32_t v) {
    le16(o, static_cast<uint16_t>(v & 0xffff));
    le16(o, static_cast<uint16_t>(v >> 16));
  };
  std::string out;
  le16(out, 0);
  le16(out, 1);  // icon
  le16(out, 1);  // one image
  // In the icon format a size byte of 0 means 256.
  out.push_back(static_cast<char>(size >= 256 ? 0 : size));
  out.push_back(static_cast<char>(size >= 256 ? 0 : size));
  out.push_back(0);
  out.push_back(0);
  le16(out, 1);
  le16(out, 32);
  le32(out, static_cast<uint32_t>(png.size()));
  // The PNG data starts after the 6-byte header and one 16-byte directory entry: 6 + 16 = 22.
  le32(out, 22);
  return out + png;
}

}  // namespace veltra::png
