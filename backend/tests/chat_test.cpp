// Chats: create, list, read, merge update, delete, share, tags, list by user, ownership.
#include "test_support.hpp"

namespace veltra::test {
namespace {

// Fixture for the chat endpoints. new_chat wraps a record under chat, posts it and returns the
// stored entry.
class ChatTest : public BackendTest {
protected:
  void configure(Settings& s) override { s.admin_phone = "13900000000"; }

  json new_chat(const Session& s, const json& record) {
    auto res = post("/api/v1/chats/new", {{"chat", record}}, s.token);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "");
    return body_of(res);
  }
};

// The record's empty id is replaced by a generated one, which also appears inside chat. timestamp
// and history come back as they were sent.
TEST_F(ChatTest, CreateAssignsAnIdAndKeepsTheRecord) {
  Session s = guest();
  json record = {{"id", ""}, {"title", "新的会话"}, {"models", json::array()}, {"messages", json::array()},
                 {"history", {{"messages", json::object()}, {"currentId", nullptr}}}, {"timestamp", 1700000000000}};
  json entry = new_chat(s, record);
  ASSERT_TRUE(entry["id"].is_string());
  EXPECT_FALSE(entry["id"].get<std::string>().empty());
  EXPECT_EQ(entry["user_id"], s.id);
  EXPECT_EQ(entry["title"], "新的会话");
  EXPECT_EQ(entry["chat"]["id"], entry["id"]);
  EXPECT_EQ(entry["chat"]["timestamp"], 1700000000000);

  auto read = body_of(get("/api/v1/chats/" + entry["id"].get<std::string>(), s.token));
  EXPECT_EQ(read["chat"]["history"], record["history"]);
}

TEST_F(ChatTest, UpdateMergesTopLevelMembersAndTitleFollowsTheRecord) {
  Session s = guest();
  json entry = new_chat(s, {{"title", "新的会话"}, {"system", "be brief"}, {"messages", json::array()}});
  const std::string path = "/api/v1/chats/" + entry["id"].get<std::string>();

  // The reply save and the title save may arrive in either order; neither loses the other's part.
  json messages = json::array({{{"id", "m1"}, {"role", "user"}, {"content", "hi"}}});
  // The first update sends only messages and history, and the second sends only the title. The
  // stored record keeps every member that neither update named, and the title column follows
  // chat.title.
  ASSERT_STATUS(post(path, {{"chat", {{"messages", messages}, {"history", {{"currentId", "m1"}}}}}}, s.token), 200);
  auto titled = post(path, {{"chat", {{"title", "问候"}}}}, s.token);
  ASSERT_STATUS(titled, 200);
  json after = body_of(titled);
  EXPECT_EQ(after["title"], "问候");
  EXPECT_EQ(after["chat"]["title"], "问候");
  EXPECT_EQ(after["chat"]["messages"], messages);
  // system was set only at creation and survives both updates.
  EXPECT_EQ(after["chat"]["system"], "be brief");
  EXPECT_EQ(after["chat"]["history"]["currentId"], "m1");

  auto list = body_of(get("/api/v1/chats/", s.token));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["title"], "问候");
  EXPECT_TRUE(list[0]["updated_at"].is_number());
}

// Updating the first chat raises its updated_at, and the list comes newest first. b's chat does
// not appear in a's list.
TEST_F(ChatTest, ListHoldsOnlyTheCallersChatsNewestFirst) {
  Session a = guest();
  Session b = guest();
  json first = new_chat(a, {{"title", "one"}});
  new_chat(a, {{"title", "two"}});
  new_chat(b, {{"title", "not yours"}});
  // Touching the first chat moves it to the top.
  post("/api/v1/chats/" + first["id"].get<std::string>(), {{"chat", {{"title", "one again"}}}}, a.token);
  auto list = body_of(get("/api/v1/chats/", a.token));
  ASSERT_EQ(list.size(), 2u);
  for (const auto& e : list) EXPECT_NE(e["title"], "not yours");
  EXPECT_GE(list[0]["updated_at"].get<int64_t>(), list[1]["updated_at"].get<int64_t>());
}

// Per-chat operations by another user answer 404, and the per-user list answers 403. The owner's
// chat is unchanged afterwards.
TEST_F(ChatTest, AnotherUsersChatIsRefusedForEveryOperation) {
  Session owner = guest();
  Session other = guest();
  const std::string id = new_chat(owner, {{"title", "mine"}})["id"];
  const std::string path = "/api/v1/chats/" + id;
  ASSERT_STATUS(get(path, other.token), 404);
  ASSERT_STATUS(post(path, {{"chat", {{"title", "stolen"}}}}, other.token), 404);
  ASSERT_STATUS(del(path, other.token), 404);
  ASSERT_STATUS(get(path + "/tags", other.token), 404);
  ASSERT_STATUS(get("/api/v1/chats/list/user/" + owner.id, other.token), 403);
  EXPECT_EQ(body_of(get(path, owner.token))["title"], "mine");
}

TEST_F(ChatTest, DeleteRemovesTheChat) {
  Session s = guest();
  const std::string path = "/api/v1/chats/" + new_chat(s, {{"title", "x"}})["id"].get<std::string>();
  // Delete answers true. Afterwards the chat reads as 404 and the list is empty.
  auto res = del(path, s.token);
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(body_of(res), true);
  ASSERT_STATUS(get(path, s.token), 404);
  EXPECT_TRUE(body_of(get("/api/v1/chats/", s.token)).empty());
}

// Any signed-in user can read a shared chat by its id and sees the owner's user_id. An unknown id
// gives 404, and a request with no token gives 401.
TEST_F(ChatTest, SharedChatIsReadableByItsIdForAnySignedInUser) {
  Session owner = guest();
  Session reader = guest();
  json entry = new_chat(owner, {{"title", "shared"}, {"timestamp", 1}});
  auto res = get("/api/v1/chats/share/" + entry["id"].get<std::string>(), reader.token);
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(body_of(res)["user_id"], owner.id);
  EXPECT_EQ(body_of(res)["chat"]["title"], "shared");
  ASSERT_STATUS(get("/api/v1/chats/share/unknown", reader.token), 404);
  ASSERT_STATUS(get("/api/v1/chats/share/" + entry["id"].get<std::string>()), 401);
}

// A new chat has no tags, and adding one by name makes it appear in the list. list/user returns
// the owner's chats with created_at, and an administrator may list another user's chats.
TEST_F(ChatTest, TagsAndListByUser) {
  Session s = guest();
  const std::string id = new_chat(s, {{"title", "tagged"}})["id"];
  EXPECT_TRUE(body_of(get("/api/v1/chats/" + id + "/tags", s.token)).empty());
  ASSERT_STATUS(post("/api/v1/chats/" + id + "/tags", {{"name", "work"}}, s.token), 200);
  auto tags = body_of(get("/api/v1/chats/" + id + "/tags", s.token));
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0]["name"], "work");

  auto mine = body_of(get("/api/v1/chats/list/user/" + s.id, s.token));
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_TRUE(mine[0]["created_at"].is_number());

  Session admin = make_admin();
  EXPECT_EQ(body_of(get("/api/v1/chats/list/user/" + s.id, admin.token)).size(), 1u);
}

TEST_F(ChatTest, BodiesWithoutAChatRecordAreRefused) {
  Session s = guest();
  // A body with no chat, or with chat given as text or as an array, gets 400 with a string detail.
  for (const json& body : {json::object(), json{{"chat", "text"}}, json{{"chat", json::array()}}}) {
    auto res = post("/api/v1/chats/new", body, s.token);
    ASSERT_STATUS(res, 400);
    EXPECT_TRUE(body_of(res)["detail"].is_string());
  }
  // Without a token, even a valid body is refused with 401.
  ASSERT_STATUS(post("/api/v1/chats/new", {{"chat", json::object()}}), 401);
}

}  // namespace
}  // namespace veltra::test
