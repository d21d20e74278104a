// The platform reply stream read line by line, as the client reads it, and its cancel request.
#include <future>

#include "fake_openai.hpp"
#include "test_support.hpp"

namespace veltra::test {
namespace {

// The default model name ends with a blank, and the trailing empty assistant message is the slot
// the reply fills.
json question(const std::string& text, const std::string& model = "qwen2.5-instruct-32b ") {
  return {{"model", model},
          {"messages", json::array({{{"role", "user"}, {"content", text}}, {{"role", "assistant"}, {"content", ""}}})},
          {"chatid", "local"},
          {"options", json::object()},
          {"citations", false},
          {"is_searching", false}};
}

// Joins one message member across all records, skipping records without it; pieces "你好" and "，世界"
// give "你好，世界".
std::string text_of(const std::vector<json>& records, const char* member = "content") {
  std::string out;
  for (const auto& r : records)
    if (r.contains("message") && r["message"].contains(member)) out += r["message"][member].get<std::string>();
  return out;
}

class ReplyTest : public BackendTest {
protected:
  // Streams the chat route and collects each line as a JSON record, calling on_line for each one
  // as it arrives.
  StreamResult ask(const Session& s, const json& body, const std::function<bool(const json&)>& on_line = nullptr) {
    return read_stream("127.0.0.1", thread_->port(), "/api/tools/chat", auth(s.token), body, on_line);
  }
};

TEST_F(ReplyTest, RecordsArriveInOrderWithDoneFlags) {
  Session s = guest_with_key();
  auto out = ask(s, question("什么是向量数据库？"));
  ASSERT_EQ(out.status, 200);
  // At least three records are needed: the opening one with request_id, some text, and the closing
  // done record.
  ASSERT_GE(out.records.size(), 3u);
  EXPECT_TRUE(out.records.front()["request_id"].is_string());
  // Every record but the last must be an object with done false; only the final one has done true
  // and carries timing and token counts.
  for (size_t i = 0; i + 1 < out.records.size(); ++i) {
    ASSERT_TRUE(out.records[i].is_object()) << "line " << i << " is not JSON";
    EXPECT_EQ(out.records[i]["done"], false) << out.records[i];
  }
  const json& last = out.records.back();
  EXPECT_EQ(last["done"], true);
  for (const char* figure : {"total_duration", "eval_count", "prompt_eval_count"})
    EXPECT_TRUE(last[figure].is_number()) << figure;
  EXPECT_GT(last["eval_count"].get<int>(), 0);
}

TEST_F(ReplyTest, BuiltInAnswerIsDeterministicMarkdownWithCodeAndMathematics) {
  Session s = guest_with_key();
  std::string first = text_of(ask(s, question("如何计算平均数")).records);
  std::string second = text_of(ask(s, question("如何计算平均数")).records);
  // Identical questions give identical text and a different question changes it, so the built-in
  // answer follows from the question alone.
  EXPECT_EQ(first, second);
  EXPECT_NE(first, text_of(ask(s, question("另一个问题")).records));
  EXPECT_NE(first.find("如何计算平均数"), std::string::npos);
  EXPECT_NE(first.find("```python\n"), std::string::npos);
  EXPECT_NE(first.find("$$\n"), std::string::npos);
  EXPECT_NE(first.find(" $n = "), std::string::npos);
}

TEST_F(ReplyTest, ReasoningModelSendsReasoningPiecesBeforeTheText) {
  Session s = guest_with_key();
  // Both spellings, with and without the trailing blank, must select the reasoning model.
  for (const std::string model : {"qwq-32b ", "qwq-32b"}) {
    auto records = ask(s, question("解释递归", model)).records;
    std::string reasoning = text_of(records, "reasoning_content");
    EXPECT_FALSE(reasoning.empty()) << model;
    // first_text starts at records.size(), so that if no text record arrives the order check
    // compares against the end.
    size_t last_reasoning = 0, first_text = records.size();
    for (size_t i = 0; i < records.size(); ++i) {
      if (!records[i].contains("message")) continue;
      if (records[i]["message"].contains("reasoning_content")) last_reasoning = i;
      if (records[i]["message"].contains("content") && first_text == records.size()) first_text = i;
    }
    EXPECT_LT(last_reasoning, first_text) << model;
  }
  // The default model from question() must produce no reasoning at all.
  EXPECT_TRUE(text_of(ask(s, question("解释递归")).records, "reasoning_content").empty());
}

TEST_F(ReplyTest, SearchAndCitationRecordsAppearWhenAsked) {
  Session s = guest_with_key();
  auto upload = client().Post("/rag/api/v1/doc", auth(s.token),
                              httplib::MultipartFormDataItems{{"file", "船舶维修报价说明。", "notes.txt", "text/plain"},
                                                              {"collection_name", "", "", ""}});
  ASSERT_STATUS(upload, 200);
  json body = question("总结文档");
  body["docs"] = json::array({{{"type", "doc"}, {"name", "notes.txt"}, {"collection_name", body_of(upload)["collection_name"]}}});
  body["citations"] = true;
  body["is_searching"] = true;
  auto records = ask(s, body).records;

  auto citation = std::find_if(records.begin(), records.end(), [](const json& r) { return r.contains("citations"); });
  ASSERT_NE(citation, records.end());
  const json& first = (*citation)["citations"][0];
  EXPECT_EQ(first["source"]["name"], "notes.txt");
  EXPECT_EQ(first["document"][0], "船舶维修报价说明。");

  auto network = std::find_if(records.begin(), records.end(), [](const json& r) { return r.contains("network"); });
  ASSERT_NE(network, records.end());
  EXPECT_TRUE((*network)["message"]["content"].is_string());  // carried with text, so the client keeps it
  // Each network entry is itself JSON text, which must be parsed before its url and title can be
  // read.
  json result = json::parse((*network)["network"][0].get<std::string>());
  EXPECT_TRUE(result["url"].is_string());
  EXPECT_TRUE(result["title"].is_string());
}

TEST_F(ReplyTest, AnotherUsersDocumentIsNeverCited) {
  Session owner = guest_with_key();
  // The second user names the owner's collection; a citation record is still sent but must not
  // contain the owner's text.
  Session other = guest_with_key();
  auto upload = client().Post("/rag/api/v1/doc", auth(owner.token),
                              httplib::MultipartFormDataItems{{"file", "机密内容", "secret.txt", "text/plain"},
                                                              {"collection_name", "shared-name", "", ""}});
  ASSERT_STATUS(upload, 200);
  json body = question("总结");
  body["docs"] = json::array({{{"type", "doc"}, {"name", "secret.txt"}, {"collection_name", "shared-name"}}});
  body["citations"] = true;
  auto records = ask(other, body).records;
  auto citation = std::find_if(records.begin(), records.end(), [](const json& r) { return r.contains("citations"); });
  ASSERT_NE(citation, records.end());
  EXPECT_EQ((*citation).dump().find("机密内容"), std::string::npos);
}

TEST_F(ReplyTest, WithoutAnApiKeyTheReplyIsRefusedWithADetailText) {
  Session s = guest();
  auto out = ask(s, question("hi"));
  // Without a key the stream gives status 403 and exactly one record, holding a detail text.
  EXPECT_EQ(out.status, 403);
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_TRUE(out.records[0]["detail"].is_string());
}

TEST_F(ReplyTest, BadBodiesAreRefused) {
  Session s = guest_with_key();
  // An empty object, an empty messages list, a string and a list of numbers are each refused with
  // 400, and so is the broken JSON below.
  for (const json& body : {json::object(), json{{"messages", json::array()}}, json{{"messages", "hi"}},
                           json{{"messages", json::array({1, 2})}}}) {
    auto res = post("/api/tools/chat", body, s.token);
    ASSERT_STATUS(res, 400);
    EXPECT_TRUE(body_of(res)["detail"].is_string()) << body;
  }
  ASSERT_STATUS(post_raw("/api/tools/chat", "{", s.token), 400);
}

class PacedReplyTest : public ReplyTest {
protected:
  // A 20 ms pause between records keeps a reply running long enough to cancel it part-way.
  void configure(Settings& s) override { s.reply_delay_ms = 20; }
};

TEST_F(PacedReplyTest, CancelStopsARunningReplyEarly) {
  Session s = guest_with_key();
  // Record count of an uncancelled reply to the same question, the baseline that the cancelled one
  // must fall short of.
  const size_t full = ask(s, question("长一点的回答")).records.size();

  std::promise<std::string> request_id;
  // The reply runs on another thread, and the promise hands over the request id from the first
  // record that carries one; sent guards it because a promise accepts only one value.
  auto pending = std::async(std::launch::async, [&] {
    bool sent = false;
    return ask(s, question("长一点的回答"), [&](const json& r) {
      if (!sent && r.contains("request_id")) {
        request_id.set_value(r["request_id"]);
        sent = true;
      }
      return true;
    });
  });
  std::string id = request_id.get_future().get();
  // Somebody else's cancel does nothing.
  Session other = guest();
  EXPECT_EQ(body_of(get("/ollama/tools/cancel/" + id, other.token))["status"], false);
  auto cancel = get("/ollama/tools/cancel/" + id, s.token);
  ASSERT_STATUS(cancel, 200);
  EXPECT_EQ(body_of(cancel)["status"], true);

  auto out = pending.get();
  EXPECT_LT(out.records.size(), full);
  EXPECT_EQ(out.records.back()["done"], true);
  // Once the reply has ended, its id is no longer registered, so a second cancel reports false; an
  // unknown id such as "null" still gets 200.
  EXPECT_EQ(body_of(get("/ollama/tools/cancel/" + id, s.token))["status"], false);  // no longer running
  ASSERT_STATUS(get("/ollama/tools/cancel/null", s.token), 200);
}

TEST_F(PacedReplyTest, ClientLeavingEndsTheReply) {
  Session s = guest_with_key();
  // The callback returns false on the first record with a message, so the client stops reading
  // while the reply is still being written.
  ask(s, question("x"), [](const json& r) { return !r.contains("message"); });
  // The worker notices the closed connection at its next write and drops the registration.
  for (int i = 0; i < 200 && backend_->services().cancels.running() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // After up to 200 waits of 10 ms, about two seconds, no reply may still be registered.
  EXPECT_EQ(backend_->services().cancels.running(), 0u);
}

class UpstreamReplyTest : public ReplyTest {
protected:
  // Three text pieces and one reasoning piece, which the fake streams reasoning first.
  FakeOpenAi fake_{{"你好", "，世界", "！"}, {"先想一想"}};
  void configure(Settings& s) override {
    s.upstream_url = fake_.url();
    s.upstream_key = "upstream-secret";
    // An empty upstream_model lets the client's model name go upstream, and the test then checks
    // that it arrives trimmed.
    s.upstream_model = "";
  }
};

TEST_F(UpstreamReplyTest, UpstreamDeltasAreTranslatedIntoReplyRecords) {
  Session s = guest_with_key();
  json body = question("打个招呼", "qwq-32b ");
  body["modifiedUserPrompt"] = "# Role: 助手\n";
  auto out = ask(s, body);
  ASSERT_EQ(out.status, 200);
  EXPECT_TRUE(out.records.front().contains("request_id"));
  EXPECT_EQ(text_of(out.records), "你好，世界！");
  EXPECT_EQ(text_of(out.records, "reasoning_content"), "先想一想");
  EXPECT_EQ(out.records.back()["done"], true);
  // Token counts come straight from the fake's usage: 22 completion and 11 prompt tokens.
  EXPECT_EQ(out.records.back()["eval_count"], 22);
  EXPECT_EQ(out.records.back()["prompt_eval_count"], 11);

  json sent = fake_.last_body();
  EXPECT_EQ(fake_.last_auth(), "Bearer upstream-secret");
  EXPECT_EQ(sent["model"], "qwq-32b");  // the trailing blank is gone
  EXPECT_EQ(sent["stream"], true);
  ASSERT_EQ(sent["messages"].size(), 2u);  // role prompt + question; the empty answer is not sent
  EXPECT_EQ(sent["messages"][0]["role"], "system");
  EXPECT_EQ(sent["messages"][1]["content"], "打个招呼");
}

class FailingUpstreamTest : public ReplyTest {
protected:
  // No pieces and status 503, so every upstream request gets the error object.
  FakeOpenAi fake_{{}, {}, 503};
  void configure(Settings& s) override { s.upstream_url = fake_.url(); }
};

TEST_F(FailingUpstreamTest, UpstreamFailureBecomesADetailRecord) {
  Session s = guest_with_key();
  auto out = ask(s, question("hi"));
  // The stream itself still opens with 200, and the upstream failure arrives as the last record's
  // detail, carrying the upstream message.
  ASSERT_EQ(out.status, 200);
  const json& last = out.records.back();
  ASSERT_TRUE(last["detail"].is_string());
  EXPECT_NE(last["detail"].get<std::string>().find("model overloaded"), std::string::npos);
}

class MalformedUpstreamTest : public ReplyTest {
protected:
  // Before the valid "ok" delta, the noise holds choices that are not a list, a non-object choice,
  // a delta that is a string, usage with a non-number count, a line that is not JSON, and an SSE
  // comment.
  FakeOpenAi fake_{{"ok"}, {}, 0,
                   "data: {\"choices\": \"not a list\"}\n\n"
                   "data: {\"choices\": [42]}\n\n"
                   "data: {\"choices\": [{\"delta\": \"text\"}]}\n\n"
                   "data: {\"usage\": {\"prompt_tokens\": \"many\"}}\n\n"
                   "data: not json\n\n"
                   ": keep-alive comment\n\n"};
  void configure(Settings& s) override { s.upstream_url = fake_.url(); }
};

TEST_F(MalformedUpstreamTest, MalformedChunksAreSkippedAndTheReplyCompletes) {
  Session s = guest_with_key();
  auto out = ask(s, question("hi"));
  ASSERT_EQ(out.status, 200);
  // Only the valid delta adds text, and the reply still ends with done true.
  EXPECT_EQ(text_of(out.records), "ok");
  EXPECT_EQ(out.records.back()["done"], true);
  ASSERT_STATUS(get("/api/config"), 200);  // still serving
}

}  // namespace
}  // namespace veltra::test
