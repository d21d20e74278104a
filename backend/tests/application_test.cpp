// The agent-application surface: keyed by the application's raw API key, conversations keep history.
#include "fake_openai.hpp"
#include "test_support.hpp"

namespace veltra::test {
namespace {

class ApplicationTest : public BackendTest {
protected:
  // The first market agent, read directly from the services with an empty user id.
  Agent seeded() { return backend_->services().agents.market("")[0]; }
  httplib::Headers key(const std::string& k) { return {{"AUTHORIZATION", k}}; }

  // Opens a conversation with the agent's raw key and returns its id from data.
  std::string open(const Agent& a) {
    auto res = client().Get("/api/application/" + a.app_id + "/chat/open", key(a.api_key));
    EXPECT_TRUE(res && res->status == 200);
    return body_of(res)["data"];
  }
  // Posts one message with streaming on and collects the status and the streamed records.
  StreamResult say(const Agent& a, const std::string& chat_id, const std::string& message) {
    return read_stream("127.0.0.1", thread_->port(), "/api/application/chat_message/" + chat_id, key(a.api_key),
                       {{"message", message}, {"re_chat", false}, {"stream", true}});
  }
};

// Each open returns a new, non-empty conversation id.
TEST_F(ApplicationTest, EachOpenGivesAFreshConversation) {
  Agent a = seeded();
  std::string first = open(a);
  std::string second = open(a);
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, second);
}

// A missing or unknown key gives 401, and another application's key gives 403. A conversation
// opened under one key answers 404 under another.
TEST_F(ApplicationTest, WrongOrForeignKeysAreRefused) {
  Agent a = seeded();
  Agent b = backend_->services().agents.market("")[1];
  ASSERT_STATUS(client().Get("/api/application/" + a.app_id + "/chat/open", key("nope")), 401);
  ASSERT_STATUS(client().Get("/api/application/" + a.app_id + "/chat/open"), 401);
  ASSERT_STATUS(client().Get("/api/application/" + a.app_id + "/chat/open", key(b.api_key)), 403);
  // A conversation of one application is not reachable with another's key.
  std::string chat = open(a);
  EXPECT_EQ(say(b, chat, "hi").status, 404);
  ASSERT_STATUS(client().Get("/api/application/profile", key("nope")), 401);
}

// Every record except the last carries is_end false and a piece of text. The last record has
// is_end true and empty content, and the joined pieces name the agent.
TEST_F(ApplicationTest, RepliesStreamContentLinesEachWithIsEnd) {
  Agent a = seeded();
  auto out = say(a, open(a), "介绍一下你自己");
  ASSERT_EQ(out.status, 200);
  ASSERT_GE(out.records.size(), 2u);
  std::string text;
  for (size_t i = 0; i + 1 < out.records.size(); ++i) {
    EXPECT_EQ(out.records[i]["is_end"], false);
    text += out.records[i]["content"].get<std::string>();
  }
  EXPECT_EQ(out.records.back()["is_end"], true);
  EXPECT_EQ(out.records.back()["content"], "");
  EXPECT_NE(text.find(a.name), std::string::npos);
}

// An empty message and a body that is not JSON are both refused with 400.
TEST_F(ApplicationTest, EmptyOrMalformedMessagesAreRefused) {
  Agent a = seeded();
  std::string chat = open(a);
  auto res = client().Post("/api/application/chat_message/" + chat, key(a.api_key), R"({"message": ""})",
                           "application/json");
  ASSERT_STATUS(res, 400);
  ASSERT_STATUS(client().Post("/api/application/chat_message/" + chat, key(a.api_key), "{", "application/json"), 400);
}

// The profile's icon URL serves an .ico whose first four bytes are the reserved 0 and the type 1
// that ico_from_png writes.
TEST_F(ApplicationTest, ProfileAndDefaultIcon) {
  Agent a = seeded();
  auto res = client().Get("/api/application/profile", key(a.api_key));
  ASSERT_STATUS(res, 200);
  json data = body_of(res)["data"];
  EXPECT_EQ(data["name"], a.name);
  EXPECT_EQ(data["prologue"], a.prologue);
  auto icon = client().Get(data["icon"].get<std::string>());
  ASSERT_STATUS(icon, 200);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/x-icon");
  EXPECT_EQ(icon->body.substr(0, 4), std::string("\0\0\1\0", 4));
}

class UpstreamApplicationTest : public ApplicationTest {
protected:
  // Fake upstream built with the reply 好的; configure points upstream_url at it.
  FakeOpenAi fake_{{"好的"}};
  void configure(Settings& s) override { s.upstream_url = fake_.url(); }
};

// The first answer is stored with the conversation, so the second request carries the whole
// exchange before the new question.
TEST_F(UpstreamApplicationTest, ConversationHistoryReachesTheModel) {
  Agent a = seeded();
  std::string chat = open(a);
  say(a, chat, "第一句");
  auto out = say(a, chat, "第二句");
  EXPECT_EQ(out.records.front()["content"], "好的");
  json messages = fake_.last_body()["messages"];
  ASSERT_EQ(messages.size(), 4u);  // system prompt, first question, first answer, second question
  EXPECT_EQ(messages[0]["role"], "system");
  EXPECT_EQ(messages[1]["content"], "第一句");
  EXPECT_EQ(messages[2]["content"], "好的");
  EXPECT_EQ(messages[3]["content"], "第二句");
}

}  // namespace
}  // namespace veltra::test
