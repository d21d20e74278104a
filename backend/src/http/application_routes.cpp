// The agent-application surface: conversations keyed by the application's own API key.
#include <iostream>

#include "http/common.hpp"
#include "http/routes.hpp"
#include "reply/responder.hpp"
#include "reply/upstream.hpp"
#include "util/crypto.hpp"
#include "util/ids.hpp"
#include "util/png.hpp"

namespace veltra::http {
namespace {

// The key arrives raw in AUTHORIZATION; a "Bearer " prefix is tolerated.
std::optional<Application> require_application(Services& services, const httplib::Request& req,
                                               httplib::Response& res) {
  auto app = services.agents.application_for_key(bearer_token(req));
  if (!app) send_error(res, 401, "API Key 无效");
  return app;
}

// Everything the streaming callback needs, copied out of the request because the provider runs
// after the handler returns; a shared_ptr keeps it alive for that long.
struct AgentJob {
  std::string conversation_id;
  std::string record_id;
  std::string question;
  Application app;
  json upstream_messages;
  reply::UpstreamConfig upstream;
  int delay_ms = 0;
};

// Streams the answer and, when it was delivered completely, remembers the turn.
bool run_agent_reply(Services& services, const AgentJob& job, httplib::DataSink& sink) {
  // Each record is one JSON object and a newline; the result is whether the sink accepted it.
  auto write = [&](const std::string& content, bool end) {
    std::string text = dump({{"chat_id", job.conversation_id},
                             {"id", job.record_id},
                             {"operate", true},
                             {"content", content},
                             {"is_end", end}}) +
                       "\n";
    return sink.write(text.data(), text.size());
  };
  // Set once a write to the client fails; pause_between_pieces also receives it.
  std::atomic<bool> gone{false};
  std::string answer;
  // Empty deltas are skipped; returning false tells the producer to stop once the client is gone.
  auto emit = [&](const reply::Delta& delta) {
    if (delta.content.empty()) return true;
    answer += delta.content;
    if (!write(delta.content, false)) gone = true;
    return !gone.load();
  };
  if (job.upstream.enabled()) {
    auto result = reply::stream_chat(job.upstream, job.upstream_messages, emit);
    // An upstream failure with the client still connected ends the stream with an error record,
    // and the turn is not stored.
    if (!result.ok && !gone) {
      std::string text = dump({{"detail", result.error}, {"is_end", true}}) + "\n";
      return sink.write(text.data(), text.size());
    }
  } else {
    // The built-in answer is cut into pieces with a pause before each; the loop stops as soon as
    // the pause or emit reports a stop.
    for (auto& piece : reply::split_pieces(reply::builtin_answer(job.question, job.app.name), reply::kPieceChars)) {
      if (!reply::pause_between_pieces(job.delay_ms, gone) || !emit({piece, ""})) break;
    }
  }
  // A disconnected client leaves no turn stored and makes the provider return false.
  if (gone) return false;
  // Both turns are stored before the closing empty record with is_end true is written.
  services.agents.append_turns(job.conversation_id, {{"user", job.question}, {"assistant", answer}});
  return write("", true);
}

}  // namespace

void register_application_routes(httplib::Server& server, Services& services) {
  server.Get(R"(/api/application/([^/]+)/chat/open)", [&services](const httplib::Request& req, httplib::Response& res) {
    auto app = require_application(services, req, res);
    if (!app) return;
    // The key must belong to the application named in the path.
    if (app->id != req.matches[1]) return send_error(res, 403, "API Key 不属于该应用");
    send_json(res, 200, {{"code", 200}, {"message", "成功"}, {"data", services.agents.open_conversation(app->id)}});
  });

  server.Post(R"(/api/application/chat_message/([^/]+))", [&services](const httplib::Request& req,
                                                                     httplib::Response& res) {
    auto app = require_application(services, req, res);
    if (!app) return;
    const std::string conversation_id = req.matches[1];
    // A conversation unknown or owned by another application answers the same 404.
    if (services.agents.conversation_app(conversation_id) != app->id) return send_error(res, 404, "会话不存在");
    auto body = parse_object(req, res);
    if (!body) return;
    std::string message = str_member(*body, "message");
    if (message.empty()) return send_error(res, 400, "message must not be empty");

    auto job = std::make_shared<AgentJob>();
    job->conversation_id = conversation_id;
    job->record_id = new_uuid();
    job->question = message;
    job->app = *app;
    job->delay_ms = services.settings.reply_delay_ms;
    const auto& s = services.settings;
    job->upstream = {s.upstream_url, s.upstream_key, s.upstream_model};
    job->upstream_messages = json::array();
    // The upstream list is the optional system prompt, then the history turns returned for
    // dialogue_number, then the new message.
    if (!app->system_prompt.empty()) job->upstream_messages.push_back({{"role", "system"}, {"content", app->system_prompt}});
    for (const auto& turn : services.agents.conversation_history(conversation_id, app->dialogue_number))
      job->upstream_messages.push_back({{"role", turn.role}, {"content", turn.content}});
    job->upstream_messages.push_back({{"role", "user"}, {"content", message}});

    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("application/x-ndjson", [&services, job](size_t, httplib::DataSink& sink) {
      // Nothing may escape a content provider: cpp-httplib runs it outside its own exception guard.
      try {
        if (!run_agent_reply(services, *job, sink)) return false;
      } catch (const std::exception& e) {
        std::cerr << "error: agent reply stream: " << e.what() << "\n";
        return false;
      }
      // Marks the chunked body as complete before the provider returns true.
      sink.done();
      return true;
    });
  });

  server.Get("/api/application/profile", [&services](const httplib::Request& req, httplib::Response& res) {
    auto app = require_application(services, req, res);
    if (!app) return;
    send_json(res, 200,
              {{"code", 200},
               {"data",
                {{"id", app->id}, {"name", app->name}, {"desc", app->desc}, {"prologue", app->prologue}, {"icon", app->icon}}}});
  });

  server.Get("/ui/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
    // Built once, on the first request; a function-local static is initialised only once, even
    // under concurrent calls.
    static const std::string icon = png::ico_from_png(png::app_icon(32), 32);
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(icon, "image/x-icon");
  });
}

}  // namespace veltra::http
