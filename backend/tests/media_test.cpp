// Pictures, generated images, transcription headers and document ingestion.
#include <filesystem>

#include "test_support.hpp"
#include "util/png.hpp"

namespace veltra::test {
namespace {

class MediaTest : public BackendTest {
protected:
  // Always adds a collection_name field, empty when none is given, so every upload has the same
  // form shape.
  httplib::Result upload(const std::string& path, const Session& s, const std::string& bytes, const std::string& name,
                         const std::string& type, const std::string& collection = "") {
    httplib::MultipartFormDataItems items{{"file", bytes, name, type}};
    items.push_back({"collection_name", collection, "", ""});
    return client().Post(path.c_str(), auth(s.token), items);
  }
};

// Builds a 44-byte RIFF/WAVE header for 16-bit PCM followed by silent samples; wav(1, 16000,
// 24000) gives 48000 data bytes, which is 1.5 s.
std::string wav(int channels, int rate, int frames) {
  auto le = [](std::string& o, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const uint32_t data_bytes = static_cast<uint32_t>(frames * channels * 2);
  std::string out = "RIFF";
  // The RIFF chunk size counts everything after this field: the 36 header bytes that follow plus
  // the data.
  le(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  // Format code 1 is plain PCM; it is followed by the channel count, sample rate, byte rate (rate
  // × channels × 2), block align (channels × 2) and 16 bits per sample.
  le(out, 1, 2);
  le(out, static_cast<uint32_t>(channels), 2);
  le(out, static_cast<uint32_t>(rate), 4);
  le(out, static_cast<uint32_t>(rate * channels * 2), 4);
  le(out, static_cast<uint32_t>(channels * 2), 2);
  le(out, 16, 2);
  out += "data";
  le(out, data_bytes, 4);
  return out + std::string(data_bytes, '\0');
}

TEST_F(MediaTest, PictureUploadIsStoredUnderAServerNameAndServedBack) {
  Session s = guest();
  std::string picture = png::app_icon(16);
  // The client-side name holds parent-directory steps, and the checks below require the server to
  // store the file under a name of its own with no trace of that name.
  auto res = upload("/api/v1/utils/gravatar/upload", s, picture, "../../etc/passwd.png", "image/png");
  ASSERT_STATUS(res, 200);
  std::string url = body_of(res)["url"];
  ASSERT_EQ(url.rfind(settings_.public_url + "/static/uploads/", 0), 0u) << url;
  EXPECT_EQ(url.find("passwd"), std::string::npos);
  // The returned URL is absolute, so the public_url prefix is cut off before requesting it through
  // the test client.
  auto served = client().Get(url.substr(settings_.public_url.size()));
  ASSERT_STATUS(served, 200);
  EXPECT_EQ(served->body, picture);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
}

TEST_F(MediaTest, NonPicturesAndMissingFilesAreRefused) {
  Session s = guest();
  ASSERT_STATUS(upload("/api/v1/utils/gravatar/upload", s, "#!/bin/sh\n", "x.png", "image/png"), 400);
  ASSERT_STATUS(client().Post("/api/v1/utils/gravatar/upload", auth(s.token), "{}", "application/json"), 400);
  ASSERT_STATUS(upload("/api/v1/utils/gravatar/upload", guest(), png::app_icon(8), "a.png", "image/png"), 200);
  // Without any token, the upload is refused with 401.
  ASSERT_STATUS(client().Post("/api/v1/utils/gravatar/upload", httplib::MultipartFormDataItems{{"file", "x", "x.png", ""}}), 401);
}

TEST_F(MediaTest, StoredDocumentsAreNeverServedAsStaticFiles) {
  Session s = guest();
  ASSERT_STATUS(upload("/rag/api/v1/doc", s, "secret notes", "notes.txt", "text/plain"), 200);
  // Every file the document upload leaves in the uploads directory is requested by its on-disk
  // name, and each must give 404.
  for (const auto& entry : std::filesystem::directory_iterator(settings_.data_dir + "/uploads")) {
    auto res = client().Get("/static/uploads/" + entry.path().filename().string());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << entry.path();
  }
  // %2f is an encoded slash, and this request must not reach the database file one level above the
  // uploads directory.
  ASSERT_STATUS(client().Get("/static/uploads/..%2fveltra.db"), 404);
}

TEST_F(MediaTest, ImageGenerationIsDeterministicAndServedRelativeToTheBackend) {
  Session s = guest();
  // The same prompt is sent twice and a different one once, so equal bytes for the pair and
  // different bytes for the third show that the image follows from the prompt alone.
  auto first = post("/images/api/v1/generations", {{"prompt", "一只在海边的猫"}}, s.token);
  auto second = post("/images/api/v1/generations", {{"prompt", "一只在海边的猫"}}, s.token);
  auto other = post("/images/api/v1/generations", {{"prompt", "山间小屋"}}, s.token);
  ASSERT_STATUS(first, 200);
  std::string url = body_of(first)[0]["url"];
  // A leading slash means the URL is relative to the backend and carries no host.
  ASSERT_EQ(url.front(), '/');
  auto a = client().Get(url);
  auto b = client().Get(body_of(second)[0]["url"].get<std::string>());
  auto c = client().Get(body_of(other)[0]["url"].get<std::string>());
  ASSERT_STATUS(a, 200);
  // Bytes one to three of the PNG signature spell "PNG".
  EXPECT_EQ(a->body.substr(1, 3), "PNG");
  EXPECT_EQ(a->body, b->body);
  EXPECT_NE(a->body, c->body);
  ASSERT_STATUS(post("/images/api/v1/generations", {{"prompt", ""}}, s.token), 400);
}

TEST_F(MediaTest, TranscriptionReportsWhatTheAudioHeaderSays) {
  Session s = guest();
  struct Case {
    std::string bytes;
    const char* name;
    std::string expected;
  };
  // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo; one second of frames.
  std::string mp3_frame = std::string("\xff\xfb\x90\x00", 4) + std::string(413, '\0');
  std::string mp3;
  for (int i = 0; i < 38; ++i) mp3 += mp3_frame;
  // Expected durations follow from frames over rate: 24000 / 16000 is 1.5 s, and 88200 / 44100 is
  // 2.0 s.
  const Case cases[] = {
      {wav(1, 16000, 24000), "a.wav", "WAV audio, 1 channel, 16000 Hz, 1.5 s"},
      {wav(2, 44100, 44100 * 2), "b.wav", "WAV audio, 2 channels, 44100 Hz, 2.0 s"},
      {mp3, "c.mp3", "MP3 audio, 2 channels, 44100 Hz, 1.0 s, 128 kbit/s"},
  };
  for (const auto& c : cases) {
    // Every case is declared as audio/wav, the MP3 included, so the reported format must come from
    // the bytes rather than the declared type.
    auto res = upload("/audio/api/v1/transcribe", s, c.bytes, c.name, "audio/wav");
    ASSERT_STATUS(res, 200);
    EXPECT_NE(body_of(res)["text"].get<std::string>().find(c.expected), std::string::npos) << body_of(res);
  }
  // Bytes with no recognisable header give 400 with a detail text instead of a description.
  auto bad = upload("/audio/api/v1/transcribe", s, "not audio at all", "x.wav", "audio/wav");
  ASSERT_STATUS(bad, 400);
  EXPECT_TRUE(body_of(bad)["detail"].is_string());
}

TEST_F(MediaTest, DocumentUploadReturnsACollectionAndKeepsTheText) {
  Session s = guest();
  // Non-ASCII text and a non-ASCII file name check that both are kept byte for byte.
  auto res = upload("/rag/api/v1/doc", s, "第一行\n第二行", "说明.md", "text/markdown");
  ASSERT_STATUS(res, 200);
  std::string collection = body_of(res)["collection_name"];
  ASSERT_FALSE(collection.empty());
  // Reads the upload store directly to see what was saved, not just what the route returned.
  auto stored = backend_->services().uploads.in_collection(collection);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].text, "第一行\n第二行");
  EXPECT_EQ(stored[0].original_name, "说明.md");
  EXPECT_NE(stored[0].stored_name.find(".bin"), std::string::npos);

  // An explicit collection name is returned unchanged instead of a generated one.
  auto named = upload("/rag/api/v1/doc", s, "%PDF-1.4", "a.pdf", "application/pdf", "my-collection");
  ASSERT_STATUS(named, 200);
  EXPECT_EQ(body_of(named)["collection_name"], "my-collection");
}

TEST_F(MediaTest, UnsupportedDocumentsAreRefused) {
  Session s = guest();
  struct Case {
    std::string bytes, name, collection;
  };
  // Each case must be refused with 400 and a detail; the last case has an ordinary file but a
  // collection name with parent-directory steps.
  const Case cases[] = {
      {"MZ\x90", "tool.exe", ""},
      {"", "empty.txt", ""},
      {"\xff\xfe\xfa", "latin.txt", ""},
      {"ok", "ok.txt", "../../escape"},
  };
  for (const auto& c : cases) {
    auto res = upload("/rag/api/v1/doc", s, c.bytes, c.name, "application/octet-stream", c.collection);
    ASSERT_STATUS(res, 400);
    EXPECT_TRUE(body_of(res)["detail"].is_string()) << c.name;
  }
}

TEST_F(MediaTest, StaticIconsAreServed) {
  auto png = client().Get("/static/favicon.png");
  ASSERT_STATUS(png, 200);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(png->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace veltra::test
