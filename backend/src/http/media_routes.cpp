#include "http/common.hpp"
#include "http/routes.hpp"

namespace veltra::http {

void register_media_routes(httplib::Server&, Services&) {}

}  // namespace veltra::http
