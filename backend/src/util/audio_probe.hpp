#pragma once
// Reads what an audio file's header tells: format, channels, sample rate, length.
#include <optional>
#include <string>
#include <string_view>

namespace veltra::audio {

struct Info {
  std::string format;  // "WAV" or "MP3"
  int channels = 0;
  int sample_rate = 0;
  double seconds = 0;
  int bitrate_kbps = 0;  // MP3 only
};

std::optional<Info> probe(std::string_view bytes);

// "WAV audio, 1 channel, 16000 Hz, 1.5 s"
std::string describe(const Info& info);

}  // namespace veltra::audio
