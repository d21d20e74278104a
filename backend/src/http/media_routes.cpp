// Files in and out: pictures, generated images, transcription, document ingestion, static icons.
#include <fstream>
#include <regex>
#include <sstream>

#include "http/common.hpp"
#include "http/routes.hpp"
#include "util/audio_probe.hpp"
#include "util/crypto.hpp"
#include "util/png.hpp"

namespace veltra::http {
namespace {

// 5 MiB, that is 5,242,880 bytes, checked before the content is sniffed.
constexpr size_t kMaxPictureBytes = 5 * 1024 * 1024;

// The picture's kind from its first bytes; the client's name and type are not trusted.
std::optional<std::pair<std::string, std::string>> picture_kind(const std::string& bytes) {
  // When the content is shorter than the signature, compare sees unequal lengths and reports a
  // mismatch, so short files fall through to nullopt.
  auto starts = [&](std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; };
  if (starts("\x89PNG\r\n\x1a\n")) return std::pair{".png", "image/png"};
  if (starts("\xff\xd8\xff")) return std::pair{".jpg", "image/jpeg"};
  if (starts("GIF87a") || starts("GIF89a")) return std::pair{".gif", "image/gif"};
  // The size check ensures bytes 8 to 11 exist before "WEBP" is compared at offset 8.
  if (bytes.size() > 12 && starts("RIFF") && bytes.compare(8, 4, "WEBP") == 0) return std::pair{".webp", "image/webp"};
  return std::nullopt;
}

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte fixes the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
    // 3, 11110xxx gives 4, and anything else gives 0, which is invalid. For "é" (C3 A9), C3>>5 is
    // 6, so the length is 2, and A9>>6 is 2, a valid continuation byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += len;
  }
  return true;
}

// Takes the text after the last dot, in lowercase: "Report.PDF" gives "pdf", "a.tar.gz" gives
// "gz", and a name without a dot gives "".
std::string lower_extension(const std::string& filename) {
  auto dot = filename.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = filename.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Formats whose text is read as it is; the others are stored without extraction.
bool is_text_format(const std::string& ext) {
  static const char* kText[] = {"md",  "rst", "go",  "py",   "java", "sh",   "bat", "ps1",  "cmd",   "js",    "ts",
                                "css", "cpp", "hpp", "h",    "c",    "cs",   "sql", "log",  "ini",   "pl",    "pm",
                                "r",   "dart", "dockerfile", "env", "php",  "hs",  "hsc",  "lua",   "nginxconf",
                                "conf", "m",  "mm",  "plsql", "perl", "rb",  "rs",  "db2",  "scala", "bash",  "swift",
                                "vue", "svelte", "csv", "txt", "json", "xml", "html", "yaml", "yml"};
  // A linear exact-match scan; it relies on lower_extension having lowered the case.
  for (const char* t : kText)
    if (ext == t) return true;
  return false;
}

bool is_binary_document(const std::string& ext) {
  static const char* kBinary[] = {"doc", "docx", "pdf", "xls", "xlsx", "epub", "mp3", "wav"};
  for (const char* t : kBinary)
    if (ext == t) return true;
  return false;
}

// Requires a multipart body with a non-empty "file" part. On failure a 400 is already written.
std::optional<httplib::MultipartFormData> file_part(const httplib::Request& req, httplib::Response& res) {
  if (!req.is_multipart_form_data() || !req.has_file("file")) {
    send_error(res, 400, "Expected a multipart body with a part named \"file\"");
    return std::nullopt;
  }
  auto file = req.get_file_value("file");
  if (file.content.empty()) {
    send_error(res, 400, "The file is empty");
    return std::nullopt;
  }
  return file;
}

// A path that cannot be opened yields an empty string rather than an exception.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

void register_media_routes(httplib::Server& server, Services& services) {
  server.Post("/api/v1/utils/gravatar/upload", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto file = file_part(req, res);
    if (!file) return;
    if (file->content.size() > kMaxPictureBytes) return send_error(res, 413, "图片不能超过 5 MB");
    // The stored extension and content type come from the sniffed bytes, never from the client's
    // filename.
    auto kind = picture_kind(file->content);
    if (!kind) return send_error(res, 400, "只支持 PNG、JPEG、GIF 或 WebP 图片");
    Upload meta;
    meta.user_id = user->id;
    meta.kind = "picture";
    meta.original_name = file->filename;
    meta.content_type = kind->second;
    auto saved = services.uploads.save(meta, file->content, kind->first);
    // An absolute URL, unlike the generation route, which returns a relative one.
    send_json(res, 200, {{"url", services.settings.public_url + "/static/uploads/" + saved.stored_name}});
  });

  // Pictures are public by address (img tags send no credential); documents are never served here.
  server.Get(R"(/static/uploads/([0-9a-f]{32}\.(png|jpg|gif|webp)))", [&services](const httplib::Request& req,
                                                                                 httplib::Response& res) {
    // The route pattern admits only 32 lowercase hex characters and a picture extension, so the
    // name cannot contain path separators.
    auto upload = services.uploads.find_by_stored_name(req.matches[1]);
    // Documents and unknown names both answer 404, so the existence of a document is not revealed.
    if (!upload || (upload->kind != "picture" && upload->kind != "generated")) return send_error(res, 404, "Not found");
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(read_file(services.uploads.path_of(*upload)), upload->content_type);
  });

  server.Get("/static/favicon.png", [](const httplib::Request&, httplib::Response& res) {
    // Rendered once on first request; function-local static initialization is thread-safe.
    static const std::string icon = png::app_icon(64);
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(icon, "image/png");
  });

  server.Post("/images/api/v1/generations", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    std::string prompt = str_member(*body, "prompt");
    if (prompt.empty()) return send_error(res, 400, "prompt must not be empty");
    Upload meta;
    meta.user_id = user->id;
    meta.kind = "generated";
    meta.original_name = "generated.png";
    meta.content_type = "image/png";
    // The generated 256-pixel PNG is stored like an upload, so the static route can serve it under
    // kind "generated".
    auto saved = services.uploads.save(meta, png::picture_for(prompt, 256), ".png");
    // A relative address: the client prefixes it with the backend's base.
    send_json(res, 200, json::array({{{"url", "/static/uploads/" + saved.stored_name}}}));
  });

  server.Post("/audio/api/v1/transcribe", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto file = file_part(req, res);
    if (!file) return;
    auto info = audio::probe(file->content);
    // probe returning empty means the header was not recognized as WAV or MP3.
    if (!info) return send_error(res, 400, "无法识别的音频格式，只支持 WAV 和 MP3");
    send_json(res, 200,
              {{"text", "[" + audio::describe(*info) + "] 本地替身后端不做语音识别，这是从音频文件头读出的信息。"}});
  });

  server.Post("/rag/api/v1/doc", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto file = file_part(req, res);
    if (!file) return;
    const std::string ext = lower_extension(file->filename);
    const bool text_format = is_text_format(ext);
    // Unknown extensions are refused before the content is read; binary documents skip the UTF-8
    // check.
    if (!text_format && !is_binary_document(ext)) return send_error(res, 400, "Unsupported file type");
    if (text_format && !valid_utf8(file->content)) return send_error(res, 400, "Text files must be UTF-8");

    // collection_name is a form field, read through the multipart file accessor.
    std::string collection = req.has_file("collection_name") ? req.get_file_value("collection_name").content : "";
    static const std::regex collection_pattern("[A-Za-z0-9_-]{1,64}");
    // A generated name still goes through the same pattern check below.
    if (collection.empty()) collection = "doc-" + crypto::random_hex(12);
    // The whole name must match: 1 to 64 letters, digits, '-' or '_'.
    if (!std::regex_match(collection, collection_pattern))
      return send_error(res, 400, "collection_name may hold only letters, digits, '-' and '_'");

    Upload meta;
    meta.user_id = user->id;
    meta.kind = "document";
    meta.original_name = file->filename;
    meta.content_type = file->content_type.empty() ? "application/octet-stream" : file->content_type;
    meta.collection_name = collection;
    // 1 << 20 is 1,048,576 bytes of extracted text at most.
    if (text_format) meta.text = file->content.substr(0, 1 << 20);  // citations need only the start
    // Stored as ".bin" with kind "document", which neither the extension nor the kind check of the
    // static route admits.
    services.uploads.save(meta, file->content, ".bin");
    send_json(res, 200,
              {{"status", true}, {"collection_name", collection}, {"filename", file->filename}, {"text_extracted", text_format}});
  });
}

}  // namespace veltra::http
