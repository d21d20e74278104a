// The local title service: OpenAI streaming shape, its own key.
#include <sstream>

#include "test_support.hpp"

namespace veltra::test {
namespace {

// Builds a chat-completions body with streaming turned on; the question goes at the end of a fixed
// prompt, inside the quotation marks.
json title_request(const std::string& question) {
  return {{"model", "qwen2.5-instruct-32b"},
          {"messages", json::array({{{"role", "user"},
                                     {"content", "我希望你能充当一个标题生成器……我的主题是“" + question + "”"}}})},
          {"max_tokens", 4096},
          {"stream", true}};
}

// Reads the SSE body as the client does: "data:" lines, [DONE] ignored, deltas concatenated.
std::string title_of(const std::string& sse) {
  std::string title;
  std::istringstream lines(sse);
  std::string line;
  while (std::getline(lines, line)) {
    // Only lines starting with "data: " count; the six-character prefix is cut off below.
    if (line.rfind("data: ", 0) != 0) continue;
    std::string payload = line.substr(6);
    if (payload == "[DONE]") continue;
    json chunk = json::parse(payload);
    // Appends choices[0].delta.content from each chunk; a chunk without content adds "".
    title += chunk["choices"][0]["delta"].value("content", "");
  }
  return title;
}

// There is no configure override here, so title_service_key keeps its default.
class TitleDevTest : public BackendTest {};

TEST_F(TitleDevTest, WithoutAConfiguredKeyLoopbackCallersAreServed) {
  auto res = post("/title-service/v1/chat/completions", title_request("怎样学习线性代数？"));
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/event-stream");
  EXPECT_NE(res->body.find("data: [DONE]"), std::string::npos);
  std::string title = title_of(res->body);
  // The expected title is the question without its trailing full-width question mark.
  EXPECT_EQ(title, "怎样学习线性代数");
}

TEST_F(TitleDevTest, LongQuestionsAreCutToTenCharacters) {
  auto res = post("/title-service/v1/chat/completions", title_request("请详细说明一下船舶维修报价单应该如何编写"));
  // The question is longer than ten characters, so the title keeps the first ten: 请 through 维.
  EXPECT_EQ(title_of(res->body), "请详细说明一下船舶维");
}

class TitleKeyTest : public BackendTest {
protected:
  // Once this key is set, the endpoint requires it as a bearer token.
  void configure(Settings& s) override { s.title_service_key = "Abcdefghijklmnopqrstuvwxyz0123456789"; }
};

TEST_F(TitleKeyTest, ConfiguredKeyIsRequired) {
  ASSERT_STATUS(post("/title-service/v1/chat/completions", title_request("x")), 401);
  // The wrong key has the same length as the right one and differs only in its first character.
  auto wrong = post("/title-service/v1/chat/completions", title_request("x"), "Zbcdefghijklmnopqrstuvwxyz0123456789");
  ASSERT_STATUS(wrong, 401);
  EXPECT_TRUE(body_of(wrong)["detail"].is_string());
  ASSERT_STATUS(post("/title-service/v1/chat/completions", title_request("x"), settings_.title_service_key), 200);
  // Even the right key does not get a malformed body accepted.
  ASSERT_STATUS(post_raw("/title-service/v1/chat/completions", "{", settings_.title_service_key), 400);
}

}  // namespace
}  // namespace veltra::test
