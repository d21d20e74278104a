// Packs a folder into C++ source: every file Brotli-compressed, plus a gperf perfect hash over
// the keys ("/" + path with forward slashes). The output depends only on the folder's contents.
//
//   asset_packer --in DIR --out FILE.cpp --name FUNCTION [--gperf PATH] [--quality N] [--byte-arrays]

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/lookup.hpp"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path in, out;
  std::string name, gperf = "gperf";
  int quality = BROTLI_MAX_QUALITY;
  bool byte_arrays = false;  // MSVC limits string literals to 64 KiB
};

struct File {
  std::string key;
  fs::path path;
  std::string raw, packed;
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--in")
      o.in = value();
    else if (arg == "--out")
      o.out = value();
    else if (arg == "--name")
      o.name = value();
    else if (arg == "--gperf")
      o.gperf = value();
    else if (arg == "--quality")
      o.quality = std::stoi(value());
    else if (arg == "--byte-arrays")
      o.byte_arrays = true;
    else
      fail("unknown argument " + arg);
  }
  if (o.in.empty() || o.out.empty() || o.name.empty()) fail("--in, --out and --name are required");
  return o;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<File> collect(const fs::path& root) {
  if (!fs::is_directory(root)) fail(root.string() + " is not a folder");
  // Keys that come out equal (a backslash in a file name reads as a separator) would make one
  // file shadow another, so they stop the build instead.
  std::map<std::string, fs::path> seen;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string key = "/" + fs::relative(entry.path(), root).generic_string();
    std::replace(key.begin(), key.end(), '\\', '/');
    if (veltra::assets::repair_utf8(key) != key) fail("file name is not UTF-8: " + entry.path().string());
    if (auto [it, fresh] = seen.emplace(key, entry.path()); !fresh) {
      fail("colliding keys: " + it->second.string() + " and " + entry.path().string() + " both map to " + key);
    }
  }
  if (seen.empty()) fail(root.string() + " holds no files");
  std::vector<File> files;
  for (auto& [key, path] : seen) files.push_back({key, path, {}, {}});  // std::map keeps them sorted
  return files;
}

void compress_all(std::vector<File>& files, int quality) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      File& f = files[i];
      f.raw = read_file(f.path);
      std::size_t size = BrotliEncoderMaxCompressedSize(f.raw.size());
      f.packed.resize(size ? size : 16);
      size = f.packed.size();
      if (!BrotliEncoderCompress(quality,
                                 BROTLI_MAX_WINDOW_BITS,
                                 BROTLI_MODE_GENERIC,
                                 f.raw.size(),
                                 reinterpret_cast<const uint8_t*>(f.raw.data()),
                                 &size,
                                 reinterpret_cast<uint8_t*>(f.packed.data()))) {
        failed = true;
      }
      f.packed.resize(size);
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < count; ++t) workers.emplace_back(work);
  for (auto& w : workers) w.join();
  if (failed) fail("BrotliEncoderCompress failed");
}

std::string c_escape(std::string_view bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {  // '?' could start a trigraph
      out += char(c);
    } else {
      // Always three digits, so a following digit is never read as part of the escape.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out;
}

std::string run_gperf(const Options& o, const std::vector<File>& files) {
  const fs::path input = o.out.string() + ".gperf", output = o.out.string() + ".gperf.out";
  {
    std::ofstream g(input, std::ios::binary);
    g << "%language=C++\n%define class-name AssetHash\n%define lookup-function-name find\n"
         "%struct-type\n%pic\n%readonly-tables\n%compare-lengths\n%global-table\n"
         "%define string-pool-name asset_key_pool\n%define word-array-name asset_slots\n"
         "struct AssetSlot { int name; unsigned index; };\n%%\n";
    for (std::size_t i = 0; i < files.size(); ++i) g << '"' << c_escape(files[i].key) << "\", " << i << '\n';
  }
  // Reading the keys from standard input keeps build paths out of the generated comments.
  const std::string command = "\"" + o.gperf + "\" < \"" + input.string() + "\" > \"" + output.string() + "\"";
  if (std::system(command.c_str()) != 0) fail("gperf failed: " + command);
  std::string code = read_file(output);
  fs::remove(input);
  fs::remove(output);
  return code;
}

void write_blob(std::ostream& out, const std::vector<File>& files, bool byte_arrays) {
  std::size_t total = 0;
  for (const File& f : files) total += f.packed.size();
  if (byte_arrays) {
    out << "alignas(16) const unsigned char blob[" << std::max<std::size_t>(total, 1) << "] = {";
    std::size_t column = 0;
    for (const File& f : files) {
      for (unsigned char c : f.packed) {
        out << (column++ % 24 == 0 ? "\n" : "") << unsigned(c) << ',';
      }
    }
    out << "};\n";
    return;
  }
  out << "alignas(16) const unsigned char blob[" << total + 1 << "] =";
  for (const File& f : files) {
    for (std::size_t at = 0; at < f.packed.size(); at += 96) {
      out << "\n\"" << c_escape(std::string_view(f.packed).substr(at, 96)) << '"';
    }
  }
  out << (total == 0 ? " \"\"" : "") << ";\n";
}

std::string generate(const Options& o, const std::vector<File>& files) {
  std::ostringstream out;
  out << "// Generated by asset_packer from the files of one folder. Do not edit.\n"
         "#include <cstddef>\n#include <cstring>\n#include <string_view>\n"
         "#include \"assets/asset_table.hpp\"\n\nnamespace {\n\n";
  write_blob(out, files, o.byte_arrays);
  out << "\nconstexpr veltra::assets::PackedAsset entries[" << files.size() << "] = {\n";
  std::size_t offset = 0;
  for (const File& f : files) {
    out << "  {\"" << c_escape(f.key) << "\", " << f.key.size() << ", blob + " << offset << ", " << f.packed.size()
        << ", " << f.raw.size() << "},\n";
    offset += f.packed.size();
  }
  out << "};\n\n"
      << run_gperf(o, files) << "\n"
      << "const veltra::assets::PackedAsset* probe(std::string_view key) noexcept {\n"
         "  const AssetSlot* slot = AssetHash::find(key.data(), key.size());\n"
         "  return slot ? &entries[slot->index] : nullptr;\n}\n\n}  // namespace\n\n"
      << "const veltra::assets::AssetTable& " << o.name << "() noexcept {\n"
      << "  static constexpr veltra::assets::AssetTable table{&probe, entries};\n  return table;\n}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    std::vector<File> files = collect(options.in);
    compress_all(files, options.quality);
    const std::string code = generate(options, files);
    // Leave an unchanged output untouched so that nothing downstream recompiles.
    if (fs::exists(options.out) && read_file(options.out) == code) return 0;
    fs::create_directories(options.out.parent_path());
    std::ofstream(options.out, std::ios::binary) << code;
    std::size_t raw = 0, packed = 0;
    for (const File& f : files) raw += f.raw.size(), packed += f.packed.size();
    std::cout << "asset_packer: " << files.size() << " files, " << raw << " bytes raw, " << packed << " bytes packed\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "asset_packer: " << e.what() << '\n';
    return 1;
  }
}
