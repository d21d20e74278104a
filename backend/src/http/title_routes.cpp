// A local stand-in for the outside title service: OpenAI chat-completions shape, its own key.
#include <cstring>

#include "http/common.hpp"
#include "http/routes.hpp"
#include "reply/responder.hpp"
#include "reply/upstream.hpp"
#include "util/crypto.hpp"
#include "util/ids.hpp"

namespace veltra::http {
namespace {

// Upper bound, in characters counted by UTF-8 sequence through split_pieces, on a built-in title;
// a 25-character question keeps only its first 10.
constexpr size_t kTitleChars = 10;

// The client's template ends with 我的主题是“<question>”; the question is what the title is about.
std::string topic_from_prompt(const std::string& prompt) {
  const std::string open = "“", close = "”";
  // rfind takes the last 我的主题是“ so the final question wins over any earlier quoted one; with no
  // marker at all, the whole prompt becomes the topic.
  auto start = prompt.rfind("我的主题是" + open);
  if (start == std::string::npos) return prompt;
  start += std::string("我的主题是").size() + open.size();
  // The last closing quote ends the topic; when it is missing or lies before the start, substr
  // runs to the end of the prompt.
  auto end = prompt.rfind(close);
  return prompt.substr(start, end == std::string::npos || end < start ? std::string::npos : end - start);
}

// The first characters of the question, without line breaks and trailing punctuation.
std::string builtin_title(const std::string& topic) {
  std::string flat;
  // Line breaks and tabs become spaces because split_pieces also ends a piece at '\n', which would
  // otherwise cut the title at the first line break.
  for (char c : topic) flat.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
  auto pieces = reply::split_pieces(flat, kTitleChars);
  std::string title = pieces.empty() ? "" : pieces.front();
  // Each mark is stripped repeatedly from the end, one mark after another in list order; "好的吗？？"
  // loses both question marks and becomes "好的吗".
  for (const char* mark : {"？", "?", "。", "！", "!", "，", ",", " "})
    while (title.size() >= std::strlen(mark) && title.compare(title.size() - std::strlen(mark), std::string::npos, mark) == 0)
      title.erase(title.size() - std::strlen(mark));
  // When nothing is left after stripping, for example for an empty question, the fixed default
  // title is returned.
  return title.empty() ? "新的会话" : title;
}

bool is_loopback(const std::string& address) {
  // The "::ffff:127." prefix also admits IPv4 loopback callers that reach an IPv6 socket as mapped
  // addresses.
  return address == "127.0.0.1" || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// One streamed chunk in chat-completions shape; content chunks pass a null finish_reason and the
// closing chunk passes "stop".
json chunk(const std::string& id, const std::string& model, const json& delta, const json& finish) {
  return {{"id", id},
          {"object", "chat.completion.chunk"},
          {"model", model},
          {"choices", json::array({{{"index", 0}, {"delta", delta}, {"finish_reason", finish}}})}};
}

}  // namespace

void register_title_routes(httplib::Server& server, Services& services) {
  server.Post("/title-service/v1/chat/completions", [&services](const httplib::Request& req, httplib::Response& res) {
    const std::string& key = services.settings.title_service_key;
    // With no key configured, only loopback callers are let in; otherwise the bearer token must
    // equal the key, compared in constant time.
    if (key.empty() ? !is_loopback(req.remote_addr) : !crypto::constant_time_equal(bearer_token(req), key))
      return send_json(res, 401, {{"detail", "Invalid title service key"}, {"message", "Invalid title service key"}});
    auto body = parse_object(req, res);
    if (!body) return;
    auto messages = body->find("messages");
    // The last message must be an object because its "content" member is read as the prompt.
    if (messages == body->end() || !messages->is_array() || messages->empty() || !messages->back().is_object())
      return send_error(res, 400, "messages must be a non-empty list");
    const std::string model = str_member(*body, "model", "title");
    const std::string topic = topic_from_prompt(str_member(messages->back(), "content"));

    std::string title;
    const auto& s = services.settings;
    if (!s.upstream_url.empty()) {
      // A configured upstream model name overrides the model the caller asks for.
      reply::UpstreamConfig upstream{s.upstream_url, s.upstream_key, s.upstream_model.empty() ? model : s.upstream_model};
      // Every content delta is appended and true keeps the stream going; reasoning text is
      // ignored, and a failure before any content leaves the title empty for the fallback below.
      reply::stream_chat(upstream, *messages, [&title](const reply::Delta& d) {
        title += d.content;
        return true;
      });
    }
    if (title.empty()) title = builtin_title(topic);

    const std::string id = "chatcmpl-" + new_uuid();
    // Without "stream", the title goes back as one complete chat.completion object.
    if (!bool_member(*body, "stream")) {
      return send_json(res, 200,
                       {{"id", id},
                        {"object", "chat.completion"},
                        {"model", model},
                        {"choices", json::array({{{"index", 0},
                                                  {"message", {{"role", "assistant"}, {"content", title}}},
                                                  {"finish_reason", "stop"}}})}});
    }
    // The whole event stream is built in memory and sent at once: three-character content chunks,
    // an empty-delta chunk finishing with "stop", then the [DONE] line.
    std::string stream;
    for (const auto& piece : reply::split_pieces(title, 3))
      stream += "data: " + dump(chunk(id, model, {{"content", piece}}, nullptr)) + "\n\n";
    stream += "data: " + dump(chunk(id, model, json::object(), "stop")) + "\n\ndata: [DONE]\n\n";
    res.set_content(stream, "text/event-stream");
  });
}

}  // namespace veltra::http
