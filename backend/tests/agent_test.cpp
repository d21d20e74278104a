// Market, favourites with predefined ones, agent types and agent creation.
#include "test_support.hpp"

namespace veltra::test {
namespace {

// Fixture for the market, favourites and agent creation. market and favorites wrap GET calls that
// pass the session's own id as user_id.
class AgentTest : public BackendTest {
protected:
  // The tests that call make_admin need an administrator number in the settings.
  void configure(Settings& s) override { s.admin_phone = "13900000000"; }

  json market(const Session& s) { return body_of(get("/api/v1/agent_copy/market/list?user_id=" + s.id, s.token)); }
  json favorites(const Session& s, const std::string& which) {
    return body_of(get("/api/v1/agent_favorite/favorite/" + which + "?user_id=" + s.id, s.token));
  }
};

// Every seeded agent carries its fields as strings, and a newcomer has no favorite_id on any of
// them. Each api_key, sent raw in AUTHORIZATION, opens the profile of that agent's application.
TEST_F(AgentTest, NewcomerSeesSeededMarketAgentsWithTheirApplications) {
  Session s = guest();
  json agents = market(s);
  ASSERT_GE(agents.size(), 3u);
  for (const auto& a : agents) {
    for (const char* field : {"id", "app_id", "api_key", "name", "desc", "icon", "prologue", "version", "user_id"})
      EXPECT_TRUE(a[field].is_string()) << field;
    EXPECT_FALSE(a.contains("favorite_id"));
    // Each application answers on the agent surface with its own key.
    auto profile = client().Get("/api/application/profile", {{"AUTHORIZATION", a["api_key"].get<std::string>()}});
    ASSERT_STATUS(profile, 200);
    EXPECT_EQ(body_of(profile)["data"]["id"], a["app_id"]);
  }
}

// The first call creates the predefined favourites and reports how many it made; a repeat call
// creates 0. All of them start unused. The market then shows a favorite_id on exactly as many
// agents as the list holds.
TEST_F(AgentTest, InitPredefinedIsIdempotentAndFeedsTheList) {
  Session s = guest();
  const std::string path = "/api/v1/agent_favorite/favorite/init-predefined?user_id=" + s.id;
  auto first = body_of(get(path, s.token));
  EXPECT_GT(first["created"].get<int>(), 0);
  EXPECT_EQ(body_of(get(path, s.token))["created"], 0);

  json list = favorites(s, "list");
  ASSERT_EQ(list.size(), first["created"].get<size_t>());
  for (const auto& f : list) {
    EXPECT_TRUE(f["agent_info"].is_object());
    EXPECT_EQ(f["is_use"], false);
  }
  EXPECT_TRUE(favorites(s, "used").empty());
  // The market now names the user's favourite for those agents.
  size_t with_favorite = 0;
  for (const auto& a : market(s)) with_favorite += a.contains("favorite_id");
  EXPECT_EQ(with_favorite, list.size());
}

TEST_F(AgentTest, UsingAFavouriteMovesItIntoTheUsedList) {
  Session s = guest();
  get("/api/v1/agent_favorite/favorite/init-predefined?user_id=" + s.id, s.token);
  json f = favorites(s, "list")[0];
  // The favourite id appears both in the path and in the body. Setting is_use to true is what
  // moves the favourite into the used list.
  auto res = put("/api/v1/agent_favorite/favorite/update/" + f["id"].get<std::string>(),
                 {{"user_id", s.id}, {"agent_id", f["agent_id"]}, {"is_use", true}, {"id", f["id"]}}, s.token);
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(body_of(res)["is_use"], true);
  json used = favorites(s, "used");
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0]["id"], f["id"]);
  EXPECT_EQ(used[0]["agent_info"]["id"], f["agent_id"]);
}

// check adds a missing agent and answers false, and after that it answers true. The list then
// holds only that one agent. An unknown agent id gives 404.
TEST_F(AgentTest, CheckReportsAbsenceOnceAndAddsTheAgent) {
  Session s = guest();
  json agents = market(s);
  const std::string agent_id = agents.back()["id"];
  const std::string path = "/api/v1/agent_favorite/favorite/check?user_id=" + s.id + "&agent_id=" + agent_id;
  EXPECT_EQ(body_of(get(path, s.token)), false);
  EXPECT_EQ(body_of(get(path, s.token)), true);
  json list = favorites(s, "list");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["agent_info"]["id"], agent_id);
  ASSERT_STATUS(get("/api/v1/agent_favorite/favorite/check?user_id=" + s.id + "&agent_id=nope", s.token), 404);

  // add answers 201 when it creates the favourite and 200 when the favourite already exists.
  Session t = guest();
  auto added = post("/api/v1/agent_favorite/favorite/add", {{"user_id", t.id}, {"agent_id", agent_id}}, t.token);
  ASSERT_STATUS(added, 201);
  ASSERT_STATUS(post("/api/v1/agent_favorite/favorite/add", {{"user_id", t.id}, {"agent_id", agent_id}}, t.token), 200);
}

// With the other user's token, the lists and the market for the owner's id answer 403. The update,
// made under the other user's own id, finds no such favourite and answers 404, so the owner's used
// list stays empty.
TEST_F(AgentTest, AnotherUsersFavouritesAreRefused) {
  Session owner = guest();
  Session other = guest();
  get("/api/v1/agent_favorite/favorite/init-predefined?user_id=" + owner.id, owner.token);
  json f = favorites(owner, "list")[0];
  for (const char* which : {"list", "used", "init-predefined"})
    ASSERT_STATUS(get(std::string("/api/v1/agent_favorite/favorite/") + which + "?user_id=" + owner.id, other.token), 403);
  ASSERT_STATUS(get("/api/v1/agent_copy/market/list?user_id=" + owner.id, other.token), 403);
  auto res = put("/api/v1/agent_favorite/favorite/update/" + f["id"].get<std::string>(),
                 {{"user_id", other.id}, {"agent_id", f["agent_id"]}, {"is_use", true}, {"id", f["id"]}}, other.token);
  ASSERT_STATUS(res, 404);
  EXPECT_TRUE(favorites(owner, "used").empty());
  ASSERT_STATUS(post("/api/v1/agent_favorite/favorite/add", {{"user_id", owner.id}, {"agent_id", f["agent_id"]}}, other.token), 403);
}

TEST_F(AgentTest, AgentTypeDetailCarriesBackendArgsAsJsonText) {
  Session s = guest();
  auto res = post("/api/v1/agents/detail", {{"backendValue", "translate"}}, s.token);
  ASSERT_STATUS(res, 200);
  json detail = body_of(res);
  EXPECT_EQ(detail["backendValue"], "translate");
  EXPECT_TRUE(detail["label"].is_string());
  // backendArgs arrives as JSON text rather than an object, and that text must itself parse to an
  // object.
  ASSERT_TRUE(detail["backendArgs"].is_string());
  EXPECT_TRUE(json::parse(detail["backendArgs"].get<std::string>()).is_object());
  ASSERT_STATUS(post("/api/v1/agents/detail", {{"backendValue", "nope"}}, s.token), 404);
}

// A valid creation body; the tests change single members of it to provoke refusals. tag must be an
// array.
json creation_body(const std::string& name) {
  return {{"name", name}, {"desc", "测试"}, {"version", "v1.0"}, {"developer", "管理员"},
          {"tag", {"我的", "办公"}}, {"type", "normal"}, {"system_prompt", "你是测试助手"},
          {"prompt", "回答要短"}, {"dialogue_number", 5}, {"prologue", "你好"},
          {"icon", "http://127.0.0.1:8765/ui/favicon.ico"}};
}

// The new agent belongs to the administrator and appears in the market with its tags. Its creator
// already has a favourite for it, and its own application opens a chat with its key.
TEST_F(AgentTest, AdministratorCreatesAnAgentWithItsOwnApplication) {
  Session admin = make_admin();
  auto res = post("/api/v1/agent_manage/add", creation_body("会议助手"), admin.token);
  ASSERT_STATUS(res, 200);
  json agent = body_of(res);
  EXPECT_EQ(agent["name"], "会议助手");
  EXPECT_EQ(agent["user_id"], admin.id);

  json found;
  for (const auto& a : market(admin))
    if (a["id"] == agent["id"]) found = a;
  ASSERT_TRUE(found.is_object());
  EXPECT_EQ(found["tag"], json({"我的", "办公"}));
  EXPECT_TRUE(found.contains("favorite_id"));  // the creator has it under "我的"
  auto open = client().Get("/api/application/" + found["app_id"].get<std::string>() + "/chat/open",
                           {{"AUTHORIZATION", found["api_key"].get<std::string>()}});
  ASSERT_STATUS(open, 200);
}

// In advanced mode, app_id points at an existing application. The request is refused with 400
// unless api_key matches that application; on success the agent reuses that application.
TEST_F(AgentTest, AdvancedModeReusesAnExistingApplicationOnlyWithItsKey) {
  Session admin = make_admin();
  json seeded = market(admin)[0];
  json body = creation_body("高级智能体");
  body["type"] = "advanced";
  body["app_id"] = seeded["app_id"];
  body["api_key"] = "wrong-key";
  ASSERT_STATUS(post("/api/v1/agent_manage/add", body, admin.token), 400);
  body["api_key"] = seeded["api_key"];
  auto res = post("/api/v1/agent_manage/add", body, admin.token);
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(body_of(res)["app_id"], seeded["app_id"]);
}

// A non-administrator gets 403 with ACCESS_PROHIBITED. An administrator still gets 400 for an
// empty name, for a tag given as a string, or for unparsable JSON.
TEST_F(AgentTest, OnlyAdministratorsCreateAgentsAndBadBodiesAreRefused) {
  Session user = guest();
  auto refused = post("/api/v1/agent_manage/add", creation_body("x"), user.token);
  ASSERT_STATUS(refused, 403);
  EXPECT_EQ(detail_type(refused), "ACCESS_PROHIBITED");

  Session admin = make_admin();
  json no_name = creation_body("");
  ASSERT_STATUS(post("/api/v1/agent_manage/add", no_name, admin.token), 400);
  json bad_tags = creation_body("x");
  bad_tags["tag"] = "办公";
  ASSERT_STATUS(post("/api/v1/agent_manage/add", bad_tags, admin.token), 400);
  ASSERT_STATUS(post_raw("/api/v1/agent_manage/add", "{", admin.token), 400);
}

}  // namespace
}  // namespace veltra::test
