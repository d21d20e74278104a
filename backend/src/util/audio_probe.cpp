/*
 * Identifies WAV and MP3 data from the bytes alone and reports channels, sample rate, length and,
 * for MP3, bitrate. probe() tries the RIFF/WAVE layout first and scans for an MPEG audio frame
 * header only when that fails. It returns nothing if neither fits. describe() turns the result
 * into a short line of text.
 */
#include "util/audio_probe.hpp"

#include <cstdint>
#include <cstdio>

namespace veltra::audio {
namespace {

// The caller must ensure at + 3 is inside `b`. The top byte is widened to uint32_t before the
// shift by 24, so values of 0x80 and above do not shift into an int's sign bit.
uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Walks the RIFF chunks for "fmt " and "data".
std::optional<Info> probe_wav(std::string_view b) {
  // Twelve bytes is the minimum: "RIFF", a four-byte size and "WAVE".
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  Info info{"WAV"};
  uint32_t byte_rate = 0;
  std::optional<uint32_t> data_size;
  for (size_t at = 12; at + 8 <= b.size();) {
    auto id = b.substr(at, 4);
    uint32_t size = le32(b, at + 4);
    // The chunk body starts 8 bytes past `at`. Within it, channels sit at offset 2, sample rate at
    // 4 and byte rate at 8. The test requires all 16 bytes of the basic fmt body.
    if (id == "fmt " && at + 8 + 16 <= b.size()) {
      info.channels = le16(b, at + 10);
      info.sample_rate = static_cast<int>(le32(b, at + 12));
      byte_rate = le32(b, at + 16);
    } else if (id == "data") {
      // A streamed recording may claim more than it holds; count what arrived.
      data_size = static_cast<uint32_t>(std::min<uint64_t>(size, b.size() - (at + 8)));
      break;
    }
    // Chunks are padded to even length, so a chunk of size 3 moves `at` on by 12.
    at += 8 + size + (size & 1);
  }
  // The result is nothing unless a usable fmt chunk and a data chunk were both found.
  if (info.channels <= 0 || info.sample_rate <= 0 || !data_size) return std::nullopt;
  // For example, 48000 data bytes at a byte rate of 32000 (16 kHz, mono, 16-bit) give 1.5 s.
  if (byte_rate > 0) info.seconds = static_cast<double>(*data_size) / byte_rate;
  return info;
}

// Finds the first MPEG-1/2 Layer III frame header (after an ID3v2 tag, if any).
std::optional<Info> probe_mp3(std::string_view b) {
  size_t at = 0;
  if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
    // The ID3v2 size packs 7 bits into each of four bytes and does not count the 10-byte tag
    // header. A size that runs past the data leaves the scan below empty, and the result is
    // nothing.
    at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  }
  static const int kBitrates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  for (; at + 4 <= b.size(); ++at) {
    auto h0 = static_cast<uint8_t>(b[at]), h1 = static_cast<uint8_t>(b[at + 1]);
    auto h2 = static_cast<uint8_t>(b[at + 2]), h3 = static_cast<uint8_t>(b[at + 3]);
    // A frame header starts with 11 set bits: 0xff, then the top three bits of the next byte.
    if (h0 != 0xff || (h1 & 0xe0) != 0xe0) continue;
    int version = (h1 >> 3) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    int layer = (h1 >> 1) & 3;    // 1 = Layer III
    int bitrate_index = h2 >> 4, rate_index = (h2 >> 2) & 3;
    // The header is skipped when it has the reserved version, is not Layer III, has bitrate index
    // 0 or 15, or has the reserved rate index.
    if (version == 1 || layer != 1 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) continue;
    Info info{"MP3"};
    // MPEG-1 uses row 0 of the bitrate table, and MPEG-2 and 2.5 share row 1.
    info.bitrate_kbps = kBitrates[version == 3 ? 0 : 1][bitrate_index];
    info.sample_rate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rate_index];
    // Channel mode 3 is single-channel. Every other mode counts as two channels.
    info.channels = (h3 >> 6) == 3 ? 1 : 2;
    // Length assumes a constant bitrate from this header to the end. For example, 160000 bytes at
    // 128 kbit/s gives 1280000 bits / 128000 = 10 s.
    info.seconds = static_cast<double>(b.size() - at) * 8 / (info.bitrate_kbps * 1000.0);
    return info;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Info> probe(std::string_view bytes) {
  if (auto wav = probe_wav(bytes)) return wav;
  return probe_mp3(bytes);
}

std::string describe(const Info& info) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", info.seconds);
  std::string out = info.format + " audio, " + std::to_string(info.channels) +
                    (info.channels == 1 ? " channel, " : " channels, ") + std::to_string(info.sample_rate) + " Hz, " +
                    seconds + " s";
  // WAV results leave bitrate_kbps at 0, so only MP3 descriptions end with a bitrate.
  if (info.bitrate_kbps > 0) out += ", " + std::to_string(info.bitrate_kbps) + " kbit/s";
  return out;
}

}  // namespace veltra::audio
