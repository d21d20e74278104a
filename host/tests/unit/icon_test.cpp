// The icon resources: the Windows icon group, the generated resource script and manifest, and
// the window icon made at build time.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

std::span<const unsigned char> window_icon_rgba() noexcept;

namespace {

// An unreadable file gives an empty string, because stream errors are not checked; the size
// assertions then fail.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian value of 1 to 4 bytes by shifting in from the highest byte down, so bytes
// 01 02 give 0x0201. s.at throws on a read past the end.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s.at(at + i));
  return v;
}

// Big-endian 32-bit read, the byte order of PNG and ICNS headers.
std::uint32_t be32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s.at(at + i));
  return v;
}

// ICO layout: a 6-byte header (reserved, type, image count), then one 16-byte entry per image. In
// each entry, the width and height bytes use 0 for 256, the bit count is at +6, the data length at
// +8 and the data offset at +12.
TEST(IconGroup, HoldsSixRgbaPngImagesFrom16To256Pixels) {
  const std::string ico = read_file(ICON_DIR "/icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);  // reserved
  EXPECT_EQ(le(ico, 2, 2), 1u);  // 1 = icon, 2 = cursor
  ASSERT_EQ(le(ico, 4, 2), 6u);
  const std::vector<std::uint32_t> sizes{16, 24, 32, 48, 64, 256};
  // The first image starts right after the header and the six entries: 6 + 16 * 6 = 102.
  std::size_t expected_offset = 6 + 16 * 6;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t width = static_cast<unsigned char>(ico[entry]);
    const std::uint32_t height = static_cast<unsigned char>(ico[entry + 1]);
    EXPECT_EQ(width == 0 ? 256 : width, sizes[i]);  // 0 stands for 256
    EXPECT_EQ(height == 0 ? 256 : height, sizes[i]);
    EXPECT_EQ(le(ico, entry + 6, 2), 32u) << "bits per pixel";
    const std::uint32_t length = le(ico, entry + 8, 4), offset = le(ico, entry + 12, 4);
    EXPECT_EQ(offset, expected_offset) << "images are stored back to back";
    ASSERT_LE(std::size_t{offset} + length, ico.size());
    // The next image must start where this one ended, so gaps or overlaps fail the offset check.
    expected_offset = offset + length;

    const std::string png = ico.substr(offset, length);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8)) << "image " << i << " is not PNG";
    // PNG: an 8-byte signature, then a 4-byte chunk length, then the chunk type at 12. The IHDR
    // width is at 16, the height at 20, the bit depth at 24 and the colour type at 25.
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), sizes[i]);
    EXPECT_EQ(be32(png, 20), sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 8) << "bit depth";
    EXPECT_EQ(static_cast<unsigned char>(png[25]), 6) << "colour type RGBA";
  }
  EXPECT_EQ(expected_offset, ico.size()) << "trailing bytes after the last image";
}

TEST(IconSet, HasAllFiveFilesOfTheExpectedKinds) {
  const std::string magic_png("\x89PNG", 4);
  for (const char* name : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    EXPECT_EQ(read_file(std::string(ICON_DIR) + name).substr(0, 4), magic_png) << name;
  }
  const std::string icns = read_file(ICON_DIR "/icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // The four bytes after "icns" hold the total file length.
  EXPECT_EQ(be32(icns, 4), icns.size());
}

TEST(WindowsResources, NameTheIconGroupVersionAndCommonControls) {
  const std::string rc = read_file(GENERATED_DIR "/veltra.rc");
  EXPECT_NE(rc.find("32512 ICON"), std::string::npos);
  EXPECT_NE(rc.find("icons/icon.ico\""), std::string::npos);
  EXPECT_NE(rc.find("FILEVERSION 0,1,0,0"), std::string::npos);
  EXPECT_NE(rc.find("PRODUCTVERSION 0,1,0,0"), std::string::npos);
  EXPECT_NE(rc.find("VALUE \"ProductName\", \"Veltra\""), std::string::npos);
  EXPECT_NE(rc.find("VALUE \"FileDescription\", \"Veltra\""), std::string::npos);
  EXPECT_NE(rc.find("VALUE \"FileVersion\", \"0.1.0\""), std::string::npos);
  // Any '@' left in the generated script counts as an unreplaced template variable.
  EXPECT_EQ(rc.find('@'), std::string::npos) << "unreplaced template variable";
  const std::string manifest = read_file(GENERATED_DIR "/veltra.manifest");
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
}

TEST(WindowIcon, Is32By32RgbaWithTransparentCornersAndAnOpaqueMiddle) {
  const auto rgba = window_icon_rgba();
  // 32 * 32 pixels * 4 bytes = 4096.
  ASSERT_EQ(rgba.size(), 4096u);
  // Alpha is the fourth byte of each pixel, in row-major order: pixel (16, 4) has its alpha at (4
  // * 32 + 16) * 4 + 3 = 579.
  const auto alpha = [&](int x, int y) { return rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 4), 255);
  EXPECT_EQ(alpha(4, 16), 255);
}

}  // namespace
