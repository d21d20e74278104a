#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"

namespace veltra::http {

void register_auth_routes(httplib::Server& server, Services& services) {
  server.Get("/api/v1/auths/", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    send_json(res, 200, user_json(*user));
  });
}

}  // namespace veltra::http
