// The platform reply stream (/api/tools/chat) and its cancel request.
#include <chrono>
#include <iostream>

#include "http/common.hpp"
#include "http/routes.hpp"
#include "reply/responder.hpp"
#include "reply/upstream.hpp"

namespace veltra::http {
namespace {

// Everything one reply needs once the request has been checked; owned by the stream.
struct ReplyJob {
  // Identifier the client passes to the cancel route.
  std::string request_id;
  // Cancel flag shared with the registry. It is read through ->load() after each emitted delta and
  // for the final "stopped" member.
  reply::CancelRegistry::Flag stop;
  // Pause between built-in pieces, taken from settings.
  int delay_ms = 0;
  // Set when the model name starts with "qwq"; only the built-in path uses it, to prepend
  // reasoning pieces.
  bool reasoning = false;
  bool searching = false;
  // Content of the last "user" message, used for built-in answers and search links.
  std::string question;
  json citations;         // null when no citation record is due
  json upstream_messages;  // OpenAI-form conversation
  reply::UpstreamConfig upstream;
  // The local token estimate over all messages, replaced by the upstream's count when that count
  // is positive.
  int prompt_tokens = 0;
};

// Produces one NDJSON line: a compact record followed by a newline.
std::string line(const json& record) { return dump(record) + "\n"; }

json search_results(const std::string& question) {
  json one = {{"title", "网络搜索：" + question},
              {"url", "https://www.bing.com/search?q=" + url_encode(question)},
              {"content", "本地替身后端不访问互联网；这里给出可以继续查阅的搜索链接。"}};
  // The array holds the record serialized as a string, not as a JSON object.
  return json::array({dump(one)});
}

// Citation records list each referenced document with the text extracted at upload time.
json citations_for(Services& services, const User& user, const json& docs) {
  // For each object in docs, the name falls back from name to title to collection. The texts are
  // the extracted texts of that collection, each clipped to 2000 bytes, and a placeholder is used
  // when there are none. Entries that are not objects are skipped.
  json out = json::array();
  for (const auto& doc : docs) {
    if (!doc.is_object()) continue;
    std::string collection = str_member(doc, "collection_name");
    std::string name = str_member(doc, "name", str_member(doc, "title", collection));
    json texts = json::array();
    if (!collection.empty())
      for (const auto& upload : services.uploads.in_collection(collection))
        if (upload.user_id == user.id && !upload.text.empty()) texts.push_back(upload.text.substr(0, 2000));
    if (texts.empty()) texts.push_back("（" + name + " 没有可引用的文本）");
    out.push_back({{"source", {{"type", str_member(doc, "type", "doc")}, {"name", name}}}, {"document", texts}});
  }
  return out;
}

// Writes the request_id record, the optional citations record, the deltas, and then one closing
// record. It returns false as soon as a write fails, meaning the client left.
bool run_reply(ReplyJob& job, httplib::DataSink& sink) {
  const auto started = std::chrono::steady_clock::now();
  auto write = [&sink](const json& record) {
    std::string text = line(record);
    return sink.write(text.data(), text.size());
  };
  if (!write({{"request_id", job.request_id}, {"done", false}})) return false;
  if (!job.citations.is_null() && !write({{"citations", job.citations}, {"done", false}})) return false;

  bool first_text = true;
  int eval_count = 0;
  // Returning false stops both the upstream stream and the built-in loop, either because a write
  // failed or because the cancel flag is set.
  auto emit = [&](const reply::Delta& delta) {
    if (!delta.reasoning.empty()) {
      // This counts emitted pieces; a positive upstream completion_tokens later overrides it.
      ++eval_count;
      if (!write({{"message", {{"reasoning_content", delta.reasoning}}}, {"done", false}})) return false;
    }
    if (!delta.content.empty()) {
      ++eval_count;
      json record = {{"message", {{"content", delta.content}}}, {"done", false}};
      // Search results ride on the first text piece so that the client attaches them to the reply.
      if (first_text && job.searching) record["network"] = search_results(job.question);
      first_text = false;
      if (!write(record)) return false;
    }
    // Checked after writing, so a piece already in progress is still delivered before the stop.
    return !job.stop->load();
  };

  std::string failure;
  if (job.upstream.enabled()) {
    auto result = reply::stream_chat(job.upstream, job.upstream_messages, emit);
    // A stop by cancel is not a failure, so it still ends with the normal statistics record.
    if (!result.ok && !result.stopped) failure = result.error;
    if (result.completion_tokens > 0) eval_count = result.completion_tokens;
    if (result.prompt_tokens > 0) job.prompt_tokens = result.prompt_tokens;
  } else {
    // The Delta brace order is {content, reasoning}: reasoning pieces come first, then the answer
    // pieces.
    std::vector<reply::Delta> deltas;
    if (job.reasoning)
      for (auto& piece : reply::split_pieces(reply::builtin_reasoning(job.question), reply::kPieceChars))
        deltas.push_back({"", piece});
    for (auto& piece : reply::split_pieces(reply::builtin_answer(job.question), reply::kPieceChars))
      deltas.push_back({piece, ""});
    for (const auto& delta : deltas) {
      // pause_between_pieces returns false when the stop flag is raised during the wait.
      if (!reply::pause_between_pieces(job.delay_ms, *job.stop)) break;
      if (!emit(delta)) break;
    }
  }
  // A failure ends the stream with a detail record marked done, with no statistics.
  if (!failure.empty()) return write({{"detail", failure}, {"done", true}});

  // Durations are in nanoseconds. Load and prompt-evaluation durations are reported as 0, and
  // eval_duration equals the total.
  const int64_t total_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count();
  return write({{"done", true},
                {"context", nullptr},
                {"total_duration", total_ns},
                {"load_duration", 0},
                {"prompt_eval_count", job.prompt_tokens},
                {"prompt_eval_duration", 0},
                {"eval_count", eval_count},
                {"eval_duration", total_ns},
                {"stopped", job.stop->load()}});
}

}  // namespace

void register_reply_routes(httplib::Server& server, Services& services) {
  server.Post("/api/tools/chat", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    // Users without an API key are refused before the body is even parsed.
    if (user->api_key.empty()) return send_error(res, 403, "请先在账号设置中添加 API Key，再发送消息。");
    auto body = parse_object(req, res);
    if (!body) return;
    auto messages = body->find("messages");
    if (messages == body->end() || !messages->is_array() || messages->empty())
      return send_error(res, 400, "messages must be a non-empty list");

    // Shared because the content provider runs after this handler returns and captures the job by
    // value.
    auto job = std::make_shared<ReplyJob>();
    const std::string model = trim(str_member(*body, "model"));
    // rfind at position 0 is a prefix test: "qwq-32b" matches, "my-qwq" does not.
    job->reasoning = model.rfind("qwq", 0) == 0;
    job->searching = bool_member(*body, "is_searching");
    job->delay_ms = services.settings.reply_delay_ms;
    // A configured upstream model overrides the model the client asked for.
    job->upstream = {services.settings.upstream_url, services.settings.upstream_key,
                     services.settings.upstream_model.empty() ? model : services.settings.upstream_model};

    job->upstream_messages = json::array();
    if (std::string role_prompt = str_member(*body, "modifiedUserPrompt"); !role_prompt.empty())
      job->upstream_messages.push_back({{"role", "system"}, {"content", role_prompt}});
    for (const auto& m : *messages) {
      // Validation errors return before any cancel registration, so nothing has to be
      // unregistered.
      if (!m.is_object()) return send_error(res, 400, "each message must be an object");
      std::string role = str_member(m, "role");
      std::string content = str_member(m, "content");
      if (role == "user") job->question = content;
      // Tokens are counted for every message, including skipped ones and roles that are dropped.
      job->prompt_tokens += reply::count_tokens(content);
      // The trailing empty assistant message is the one being answered.
      if (role == "assistant" && content.empty()) continue;
      if (role == "user" || role == "assistant" || role == "system")
        job->upstream_messages.push_back({{"role", role}, {"content", content}});
    }
    // Citations are built only when the "citations" flag is true and "docs" is an array; otherwise
    // the member stays null and no citations record is sent.
    if (auto docs = body->find("docs"); bool_member(*body, "citations") && docs != body->end() && docs->is_array())
      job->citations = citations_for(services, *user, *docs);

    // The request is registered under the user's id, so only that user can cancel it.
    auto [request_id, stop] = services.cancels.start(user->id);
    job->request_id = request_id;
    job->stop = stop;
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "application/x-ndjson",
        [&services, job](size_t, httplib::DataSink& sink) {
          bool delivered = false;
          // Nothing may escape a content provider: cpp-httplib runs it outside its own exception guard.
          try {
            delivered = run_reply(*job, sink);  // false: the client went away
          } catch (const std::exception& e) {
            std::cerr << "error: reply stream: " << e.what() << "\n";
          }
          // Unregister before the last bytes leave, so a cancel after the end finds nothing running.
          services.cancels.finish(job->request_id);
          if (delivered) sink.done();
          return delivered;
        },
        // Also covers a connection that closes before the provider ever runs.
        [&services, request_id = job->request_id](bool) { services.cancels.finish(request_id); });
  });

  server.Get(R"(/ollama/tools/cancel/([^/]+))", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    // status is false when no running request matches both the id and the caller.
    const bool stopped = services.cancels.cancel(req.matches[1], user->id);
    send_json(res, 200, {{"status", stopped}});
  });
}

}  // namespace veltra::http
