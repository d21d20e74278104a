/*
 * Runs an in-process HTTP server that answers the chat-completions route with a fixed
 * server-sent-event stream or a fixed error. It also remembers the last request body and
 * Authorization header, so tests can check what the backend sent upstream. The constructor
 * registers the handler before starting ServerThread, and url() reads the port from that thread,
 * so the fake can be used as soon as construction ends. The recorded values are written on the
 * server thread and read on the test thread, so both go through the mutex.
 */
#pragma once
// A small OpenAI-compatible chat-completions server for upstream tests.
#include <mutex>

#include "test_support.hpp"

namespace veltra::test {

class FakeOpenAi {
public:
  // Streams `pieces` as SSE deltas (reasoning first when given), then usage and [DONE].
  // `noise` is sent as it is before the first delta (for malformed-stream tests).
  FakeOpenAi(std::vector<std::string> pieces, std::vector<std::string> reasoning = {}, int fail_status = 0,
             std::string noise = "")
      : pieces_(std::move(pieces)), reasoning_(std::move(reasoning)), fail_status_(fail_status), noise_(std::move(noise)) {
    server_.Post("/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        // Parsed without exceptions, so a request body that is not JSON is stored as a discarded
        // value instead of failing the request.
        last_body_ = json::parse(req.body, nullptr, false);
        last_auth_ = req.get_header_value("Authorization");
      }
      // Any nonzero status skips streaming entirely and returns an error object; the
      // failing-upstream test expects the backend to pass its message on.
      if (fail_status_) {
        res.status = fail_status_;
        res.set_content(R"({"error": {"message": "model overloaded"}})", "application/json");
        return;
      }
      // The whole stream is built in memory and sent as one body, and noise comes first so
      // malformed lines precede every valid delta.
      std::string out = noise_;
      auto chunk = [&](const json& delta) {
        out += "data: " + json{{"choices", json::array({{{"index", 0}, {"delta", delta}}})}}.dump() + "\n\n";
      };
      for (const auto& r : reasoning_) chunk({{"reasoning_content", r}});
      for (const auto& p : pieces_) chunk({{"content", p}});
      // The final data event carries empty choices plus fixed usage of 11 prompt and 22 completion
      // tokens, which the reply tests compare against.
      out += "data: " + json{{"choices", json::array()}, {"usage", {{"prompt_tokens", 11}, {"completion_tokens", 22}}}}.dump() +
             "\n\ndata: [DONE]\n\n";
      res.set_content(out, "text/event-stream");
    });
    thread_ = std::make_unique<ServerThread>(server_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(thread_->port()) + "/v1"; }
  json last_body() {
    std::lock_guard lock(mutex_);
    return last_body_;
  }
  std::string last_auth() {
    std::lock_guard lock(mutex_);
    return last_auth_;
  }

private:
  std::vector<std::string> pieces_;
  std::vector<std::string> reasoning_;
  int fail_status_;
  std::string noise_;
  std::mutex mutex_;
  json last_body_;
  std::string last_auth_;
  httplib::Server server_;
  // Declared after server_, so by member destruction order it is destroyed before the server it
  // runs.
  std::unique_ptr<ServerThread> thread_;
};

}  // namespace veltra::test
