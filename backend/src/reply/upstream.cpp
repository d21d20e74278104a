/*
 * Sends one streaming chat-completions request and turns the server-sent-event body into Delta
 * callbacks. split_url separates the origin handed to httplib::Client from a base path, to which
 * /chat/completions is appended. The response handler records the status before the body arrives,
 * so the content receiver either collects an error body or parses data: lines as they come,
 * carrying partial lines in pending. The outcome lands in UpstreamResult as stopped, transport
 * failure, HTTP error with any detail extracted, or ok.
 */
#include "reply/upstream.hpp"

#include <httplib.h>

namespace veltra::reply {
namespace {

using nlohmann::json;

struct SplitUrl {
  std::string origin;  // scheme://host[:port]
  std::string path;    // without trailing slash
};

SplitUrl split_url(const std::string& url) {
  auto scheme_end = url.find("://");
  auto path_start = url.find('/', scheme_end == std::string::npos ? 0 : scheme_end + 3);
  // A URL without a path slash is all origin with an empty path.
  SplitUrl out{url.substr(0, path_start), path_start == std::string::npos ? "" : url.substr(path_start)};
  while (!out.path.empty() && out.path.back() == '/') out.path.pop_back();
  return out;
}

}  // namespace

UpstreamResult stream_chat(const UpstreamConfig& config, const json& messages,
                           const std::function<bool(const Delta&)>& on_delta) {
  UpstreamResult result;
  auto url = split_url(config.url);
  httplib::Client client(url.origin);
  client.set_connection_timeout(10);
  client.set_read_timeout(120);

  httplib::Request req;
  req.method = "POST";
  req.path = url.path + "/chat/completions";
  req.headers = {{"Accept", "text/event-stream"}};
  if (!config.key.empty()) req.headers.emplace("Authorization", "Bearer " + config.key);
  req.set_header("Content-Type", "application/json");
  // include_usage asks for a usage chunk; the replace handler puts replacement characters for
  // invalid UTF-8 in messages instead of throwing.
  req.body = json{{"model", config.model},
                  {"messages", messages},
                  {"stream", true},
                  {"stream_options", {{"include_usage", true}}}}
                 .dump(-1, ' ', false, json::error_handler_t::replace);

  int status = 0;
  std::string pending;
  std::string error_body;
  req.response_handler = [&](const httplib::Response& res) {
    status = res.status;
    return true;
  };
  req.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    // An error body is kept up to 64 KiB; returning false past that ends the transfer.
    if (status >= 300) {
      error_body.append(data, size);
      return error_body.size() < 64 * 1024;
    }
    pending.append(data, size);
    size_t newline;
    // Only complete lines are handled; an incomplete tail stays in pending until the next block of
    // data.
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Event names, comments and blank separator lines are skipped.
      if (line.rfind("data:", 0) != 0) continue;
      line.erase(0, 5);
      while (!line.empty() && line.front() == ' ') line.erase(line.begin());
      // The [DONE] marker is ignored; the loop simply ends when the body does.
      if (line == "[DONE]") continue;
      auto chunk = json::parse(line, nullptr, false);
      if (chunk.is_discarded() || !chunk.is_object()) continue;
      // Upstream chunks are untrusted: every member is checked before it is read.
      if (auto usage = chunk.find("usage"); usage != chunk.end() && usage->is_object()) {
        auto count = [&](const char* key) {
          auto it = usage->find(key);
          return it != usage->end() && it->is_number_integer() ? it->get<int>() : 0;
        };
        // A later usage chunk overwrites earlier figures, and a missing or non-integer count reads
        // as 0.
        result.prompt_tokens = count("prompt_tokens");
        result.completion_tokens = count("completion_tokens");
      }
      auto choices = chunk.find("choices");
      if (choices == chunk.end() || !choices->is_array() || choices->empty() || !(*choices)[0].is_object()) continue;
      auto delta_it = (*choices)[0].find("delta");
      if (delta_it == (*choices)[0].end() || !delta_it->is_object()) continue;
      const json& delta = *delta_it;
      Delta piece;
      if (auto c = delta.find("content"); c != delta.end() && c->is_string()) piece.content = *c;
      if (auto r = delta.find("reasoning_content"); r != delta.end() && r->is_string()) piece.reasoning = *r;
      // Deltas carrying neither content nor reasoning, such as role-only chunks, are not passed
      // on.
      if (piece.content.empty() && piece.reasoning.empty()) continue;
      if (!on_delta(piece)) {
        result.stopped = true;
        // Returning false aborts the transfer, so send reports failure; the stopped check below
        // runs first and counts this as a success.
        return false;
      }
    }
    return true;
  };

  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  bool sent = client.send(req, res, error);
  if (result.stopped) {
    result.ok = true;
    return result;
  }
  if (!sent) {
    result.error = "上游模型服务不可用（" + httplib::to_string(error) + "）";
    return result;
  }
  if (status >= 300) {
    auto body = json::parse(error_body, nullptr, false);
    std::string detail;
    if (body.is_object()) {
      auto text_of = [](const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
      if (auto e = body.find("error"); e != body.end())
        detail = e->is_object() && e->contains("message") ? text_of((*e)["message"]) : text_of(*e);
      if (detail.empty() && body.contains("detail")) detail = text_of(body["detail"]);
    }
    result.error = "上游模型服务返回错误 " + std::to_string(status) + (detail.empty() ? "" : "：" + detail);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace veltra::reply
