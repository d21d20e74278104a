#include <algorithm>
#include <iostream>

#include "http/common.hpp"
#include "http/routes.hpp"

namespace veltra::http {
namespace {

// Sets the CORS answer for an allowed origin; returns false for an origin not on the list.
bool apply_cors(const Settings& settings, const httplib::Request& req, httplib::Response& res) {
  if (!req.has_header("Origin")) return true;
  const std::string origin = req.get_header_value("Origin");
  const auto& allowed = settings.allowed_origins;
  if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
  if (!res.has_header("Access-Control-Allow-Origin")) {
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Vary", "Origin");
  }
  return true;
}

}  // namespace

void configure_server(httplib::Server& server, Services& services) {
  const Settings& settings = services.settings;
  const int threads = settings.worker_threads;
  // Each reply stream holds a worker for its whole length, so the pool is sized for many at once.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_payload_max_length(settings.max_body_bytes);
  server.set_keep_alive_timeout(5);
  // Answers go out as several small writes (headers, then body); without this each one after the
  // first can wait for the client's delayed acknowledgement, some 40 ms per request.
  server.set_tcp_nodelay(true);

  server.set_pre_routing_handler([&settings](const httplib::Request& req, httplib::Response& res) {
    const bool allowed = apply_cors(settings, req, res);
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (!allowed) {
      send_error(res, 403, "Origin not allowed");
      return httplib::Server::HandlerResponse::Handled;
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
    // Header names compare case-insensitively, so this also covers "AUTHORIZATION".
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
    res.set_header("Access-Control-Max-Age", "600");
    return httplib::Server::HandlerResponse::Handled;
  });

  // Called for every status >= 400; only answers that carry no body of their own get one here.
  server.set_error_handler([&settings](const httplib::Request& req, httplib::Response& res) {
    apply_cors(settings, req, res);
    if (!res.body.empty()) return;
    std::string detail = res.status == 404   ? "Not found"
                         : res.status == 413 ? "Request body is too large"
                         : res.status == 405 ? "Method not allowed"
                                             : "Request failed";
    send_json(res, res.status, {{"detail", detail}});
  });

  server.set_exception_handler([&settings](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown exception";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::cerr << "error: " << req.method << " " << req.path << ": " << what << "\n";
    apply_cors(settings, req, res);
    send_error(res, 500, "Internal server error");
  });

  register_config_routes(server, services);
  register_auth_routes(server, services);
  register_user_routes(server, services);
  register_chat_routes(server, services);
  register_reply_routes(server, services);
  register_agent_routes(server, services);
  register_application_routes(server, services);
  register_media_routes(server, services);
  register_title_routes(server, services);
  register_sample_routes(server, services);
}

}  // namespace veltra::http
