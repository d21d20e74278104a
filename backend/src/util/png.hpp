#pragma once
// Small deterministic pictures: favicons and the stand-in image generator.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::png {

// Encodes 8-bit RGBA pixels (row-major, width*height*4 bytes) as a PNG file.
std::string encode_rgba(int width, int height, const std::vector<uint8_t>& rgba);

// The product icon: a blue disc with a light ring.
std::string app_icon(int size);

// A pattern whose colours and shapes follow from the text, so the same prompt gives the same picture.
std::string picture_for(std::string_view text, int size);

// Wraps a PNG into a single-image .ico file.
std::string ico_from_png(const std::string& png, int size);

}  // namespace veltra::png
