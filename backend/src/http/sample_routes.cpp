// Sample search for the chat page: offset paging by skip/limit in a stable order.
#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"

namespace veltra::http {
namespace {

// A whole number member within [low, high]; anything else gives the fallback.
int64_t number_member(const json& object, const char* key, int64_t fallback, int64_t low, int64_t high) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return fallback;
  return std::clamp<int64_t>(it->get<int64_t>(), low, high);
}

}  // namespace

void register_sample_routes(httplib::Server& server, Services& services) {
  // The list ignores pagingMark: it pages by offset.
  server.Post("/api/v1/samples/search", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    store::SampleFilter filter;
    filter.q = str_member(*body, "q");
    filter.category = str_member(*body, "category");
    filter.limit = number_member(*body, "limit", 10, 1, 100);
    filter.skip = number_member(*body, "skip", 0, 0, INT64_MAX);
    json out = json::array();
    for (const auto& sample : services.samples.search(filter)) out.push_back(sample_json(sample));
    send_json(res, 200, out);
  });
}

}  // namespace veltra::http
