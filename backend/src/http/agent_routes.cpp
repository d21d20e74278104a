// Agent market, favourites, agent types and agent creation on the platform surface.
#include "http/common.hpp"
#include "http/routes.hpp"
#include "json/records.hpp"
#include "util/crypto.hpp"

namespace veltra::http {
namespace {

// The user_id query must name the session's own user; absent means the session's user.
std::optional<User> user_for_query(Services& services, const httplib::Request& req, httplib::Response& res) {
  // Asking for another user's data, e.g. user_id=abc while signed in as xyz, gets 403; without a
  // user the handler stops here.
  auto user = require_user(services, req, res);
  if (!user) return std::nullopt;
  std::string asked = query(req, "user_id");
  if (!asked.empty() && asked != user->id) {
    send_error(res, 403, "user_id does not belong to the signed-in user");
    return std::nullopt;
  }
  return user;
}

// Icons stored as backend paths are given out as full addresses of this server.
json agent_out(const Services& services, const Agent& agent) {
  // Empty icons become the favicon served by this server and icons starting with '/' get
  // public_url in front, so "/uploads/a.png" turns into public_url + "/uploads/a.png"; any other
  // icon is passed through unchanged.
  json out = agent_json(agent);
  if (agent.icon.empty() || agent.icon.front() == '/')
    out["icon"] = services.settings.public_url + (agent.icon.empty() ? "/ui/favicon.ico" : agent.icon);
  return out;
}

// Keeps favourites in their given order; one whose agent can no longer be found is still listed,
// with a null agent.
json favorites_out(Services& services, const std::vector<Favorite>& favorites) {
  json out = json::array();
  for (const auto& f : favorites) {
    auto agent = services.agents.find_agent(f.agent_id);
    out.push_back(favorite_json(f, agent ? agent_out(services, *agent) : json(nullptr)));
  }
  return out;
}

// Basic mode creates a fresh application; advanced mode names an existing one (or registers it).
std::optional<Application> application_for_new_agent(Services& services, const json& body, const std::string& name,
                                                     int dialogue_number, httplib::Response& res) {
  // Any type other than "advanced", including the default "normal", takes the basic path.
  const std::string type = str_member(body, "type", "normal");
  Application app;
  app.name = name;
  app.desc = str_member(body, "desc");
  app.prologue = str_member(body, "prologue");
  app.system_prompt = str_member(body, "system_prompt");
  // A system prompt "A" with prompt "B" gives "A\n\nB"; the agent record still keeps both fields
  // apart.
  if (std::string prompt = str_member(body, "prompt"); !prompt.empty()) app.system_prompt += "\n\n" + prompt;
  app.dialogue_number = dialogue_number;
  if (type != "advanced") {
    app.api_key = "app-" + crypto::random_hex(16);
    return services.agents.create_application(app);
  }
  app.id = trim(str_member(body, "app_id"));
  app.api_key = trim(str_member(body, "api_key"));
  // Limits apply after trimming: id up to 100 and key up to 200 characters.
  if (app.id.empty() || app.api_key.empty() || app.id.size() > 100 || app.api_key.size() > 200) {
    send_error(res, 400, "高级模式需要填写 app_id 和 api_key");
    return std::nullopt;
  }
  // For a known id the keys are compared in constant time, and on a match the stored application
  // is reused as is, ignoring the name and prompts in this body.
  if (auto existing = services.agents.find_application(app.id)) {
    if (!crypto::constant_time_equal(existing->api_key, app.api_key)) {
      send_error(res, 400, "app_id 与 api_key 不匹配");
      return std::nullopt;
    }
    return existing;
  }
  // A key already held by a different id is refused, so one key never names two applications.
  if (services.agents.application_for_key(app.api_key)) {
    send_error(res, 400, "该 api_key 已属于另一个应用");
    return std::nullopt;
  }
  return services.agents.create_application(app);
}

}  // namespace

void register_agent_routes(httplib::Server& server, Services& services) {
  server.Get("/api/v1/agent_copy/market/list", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = user_for_query(services, req, res);
    if (!user) return;
    json out = json::array();
    for (const auto& agent : services.agents.market(user->id)) out.push_back(agent_out(services, agent));
    send_json(res, 200, out);
  });

  server.Get("/api/v1/agent_favorite/favorite/list", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = user_for_query(services, req, res);
    if (!user) return;
    send_json(res, 200, favorites_out(services, services.agents.favorites(user->id, false)));
  });

  server.Get("/api/v1/agent_favorite/favorite/used", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = user_for_query(services, req, res);
    if (!user) return;
    send_json(res, 200, favorites_out(services, services.agents.favorites(user->id, true)));
  });

  // "选用" in the market only calls this, so a check also puts the agent into the user's list:
  // the answer tells whether it was there before (false the first time, true afterwards).
  server.Get("/api/v1/agent_favorite/favorite/check", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = user_for_query(services, req, res);
    if (!user) return;
    const std::string agent_id = query(req, "agent_id");
    if (agent_id.empty()) return send_error(res, 400, "agent_id is required");
    if (!services.agents.find_agent(agent_id)) return send_error(res, 404, "Agent not found");
    // add_favorite also tells whether it created the entry, and the answer is its negation.
    auto [favorite, created] = services.agents.add_favorite(user->id, agent_id);
    send_json(res, 200, !created);
  });

  server.Post("/api/v1/agent_favorite/favorite/add", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    if (std::string asked = str_member(*body, "user_id"); !asked.empty() && asked != user->id)
      return send_error(res, 403, "user_id does not belong to the signed-in user");
    const std::string agent_id = str_member(*body, "agent_id");
    auto agent = services.agents.find_agent(agent_id);
    if (!agent) return send_error(res, 404, "Agent not found");
    auto [favorite, created] = services.agents.add_favorite(user->id, agent_id);
    // 201 when the favourite is new, 200 when it already existed; both carry the favourite with
    // its agent.
    send_json(res, created ? 201 : 200, favorite_json(favorite, agent_out(services, *agent)));
  });

  server.Put(R"(/api/v1/agent_favorite/favorite/update/([^/]+))", [&services](const httplib::Request& req,
                                                                             httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    auto favorite = services.agents.find_favorite(req.matches[1]);
    // A favourite owned by someone else gets the same 404 as a missing one.
    if (!favorite || favorite->user_id != user->id) return send_error(res, 404, "Favourite not found");
    if (std::string asked = str_member(*body, "user_id"); !asked.empty() && asked != user->id)
      return send_error(res, 403, "user_id does not belong to the signed-in user");
    // is_use defaults to true when the body leaves it out; the favourite is read again so the
    // answer shows the stored state.
    services.agents.set_favorite_use(favorite->id, bool_member(*body, "is_use", true));
    favorite = services.agents.find_favorite(favorite->id);
    auto agent = services.agents.find_agent(favorite->agent_id);
    send_json(res, 200, favorite_json(*favorite, agent ? agent_out(services, *agent) : json(nullptr)));
  });

  // Sent on every chat-page mount; creating only what is missing keeps it idempotent.
  server.Get("/api/v1/agent_favorite/favorite/init-predefined", [&services](const httplib::Request& req,
                                                                           httplib::Response& res) {
    auto user = user_for_query(services, req, res);
    if (!user) return;
    send_json(res, 200, {{"created", services.agents.init_predefined(user->id)}});
  });

  server.Post("/api/v1/agents/detail", [&services](const httplib::Request& req, httplib::Response& res) {
    auto user = require_user(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    // Types are found by backendValue; an unknown one answers 404.
    auto type = services.agents.find_type(str_member(*body, "backendValue"));
    if (!type) return send_error(res, 404, "Unknown agent type");
    send_json(res, 200, {{"label", type->label}, {"backendValue", type->backend_value}, {"backendArgs", type->backend_args}});
  });

  server.Post("/api/v1/agent_manage/add", [&services](const httplib::Request& req, httplib::Response& res) {
    // Only administrators reach agent creation.
    auto user = require_admin(services, req, res);
    if (!user) return;
    auto body = parse_object(req, res);
    if (!body) return;
    const std::string name = trim(str_member(*body, "name"));
    if (name.empty() || name.size() > 100) return send_error(res, 400, "智能体名称不能为空，且不超过 100 个字符");
    // tag defaults to an empty list, must hold only strings and is stored as its JSON text.
    json tags = body->value("tag", json::array());
    if (!tags.is_array()) return send_error(res, 400, "tag must be a list of texts");
    for (const auto& t : tags)
      if (!t.is_string()) return send_error(res, 400, "tag must be a list of texts");
    auto dialogue = body->find("dialogue_number");
    // Defaults to 5; an integer is clamped to 1..100 (0 becomes 1, 500 becomes 100), while "7" or
    // 7.5 leaves 5.
    int dialogue_number = 5;
    if (dialogue != body->end() && dialogue->is_number_integer())
      dialogue_number = std::clamp(dialogue->get<int>(), 1, 100);

    // The application is settled first, so a rejected app_id or key leaves no agent behind; the
    // agent copies its id and key.
    auto app = application_for_new_agent(services, *body, name, dialogue_number, res);
    if (!app) return;
    Agent agent;
    agent.user_id = user->id;
    agent.app_id = app->id;
    agent.api_key = app->api_key;
    agent.name = name;
    agent.desc = str_member(*body, "desc");
    agent.icon = str_member(*body, "icon");
    agent.prologue = str_member(*body, "prologue");
    agent.version = str_member(*body, "version", "v1.0");
    agent.developer = str_member(*body, "developer", user->name);
    agent.tag = dump(tags);
    agent.type = str_member(*body, "type", "normal");
    agent.system_prompt = str_member(*body, "system_prompt");
    agent.prompt = str_member(*body, "prompt");
    agent.dialogue_number = dialogue_number;
    // The stored agent comes back with its id, which the favourite below needs.
    agent = services.agents.create_agent(agent);
    // The creator finds the new agent under "我的" straight away.
    services.agents.add_favorite(user->id, agent.id);
    send_json(res, 200, agent_out(services, agent));
  });
}

}  // namespace veltra::http
