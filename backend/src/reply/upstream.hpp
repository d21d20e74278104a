#pragma once
// Client of an OpenAI-compatible chat-completions service, read as a server-sent-event stream.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace veltra::reply {

struct UpstreamConfig {
  std::string url;  // base address; "/chat/completions" is appended
  std::string key;
  std::string model;
  bool enabled() const { return !url.empty(); }
};

struct Delta {
  std::string content;
  std::string reasoning;
};

struct UpstreamResult {
  bool ok = false;
  bool stopped = false;  // the consumer asked to stop
  std::string error;
  int prompt_tokens = 0;
  int completion_tokens = 0;
};

// Calls on_delta for every non-empty delta; returning false from it stops the request.
UpstreamResult stream_chat(const UpstreamConfig& config, const nlohmann::json& messages,
                           const std::function<bool(const Delta&)>& on_delta);

}  // namespace veltra::reply
