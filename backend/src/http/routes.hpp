#pragma once
// One register function per route family; configure_server wires them all.
#include <httplib.h>

#include "http/services.hpp"

namespace veltra::http {

void register_config_routes(httplib::Server& server, Services& services);
void register_auth_routes(httplib::Server& server, Services& services);
void register_user_routes(httplib::Server& server, Services& services);
void register_chat_routes(httplib::Server& server, Services& services);
void register_reply_routes(httplib::Server& server, Services& services);
void register_agent_routes(httplib::Server& server, Services& services);
void register_application_routes(httplib::Server& server, Services& services);
void register_media_routes(httplib::Server& server, Services& services);
void register_title_routes(httplib::Server& server, Services& services);
void register_sample_routes(httplib::Server& server, Services& services);

// CORS, error and exception handlers, limits and every family above.
void configure_server(httplib::Server& server, Services& services);

}  // namespace veltra::http
