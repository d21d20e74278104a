// The account's own data: API key and the simple profile update.
#include "test_support.hpp"

namespace veltra::test {
namespace {

class UserTest : public BackendTest {};

// Both keys are 36 characters long: 37 characters, or 36 that include a '!', are refused in
// MalformedKeysAreRefused.
const std::string kKey = "abcdefghijklmnopqrstuvwxyz0123456789";
const std::string kOtherKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

TEST_F(UserTest, ApiKeyCanBeAddedReadChangedAndRemoved) {
  Session s = guest();
  const std::string path = "/api/v1/users/" + s.id + "/apikey";
  // Before any key is added, GET returns an empty string rather than an error.
  EXPECT_EQ(body_of(get(path, s.token))["api_key"], "");
  ASSERT_STATUS(put(path, {{"api_key", kKey}}, s.token), 404);  // nothing to change yet

  auto added = post(path, {{"api_key", "  " + kKey + " \n"}}, s.token);  // blanks around are dropped
  ASSERT_STATUS(added, 200);
  // The reply and the later GET both carry the trimmed key.
  EXPECT_EQ(body_of(added)["api_key"], kKey);
  EXPECT_EQ(body_of(get(path, s.token))["api_key"], kKey);

  // Once a key exists, PUT replaces it; DELETE below brings the value back to "".
  ASSERT_STATUS(put(path, {{"api_key", kOtherKey}}, s.token), 200);
  EXPECT_EQ(body_of(get(path, s.token))["api_key"], kOtherKey);

  ASSERT_STATUS(del(path, s.token), 200);
  EXPECT_EQ(body_of(get(path, s.token))["api_key"], "");
}

TEST_F(UserTest, ApiKeyOfAnotherUserIsNeitherReadNorWritten) {
  Session owner = guest();
  Session intruder = guest();
  const std::string path = "/api/v1/users/" + owner.id + "/apikey";
  // The result is not checked here; the last line of the test shows the key was stored.
  post(path, {{"api_key", kKey}}, owner.token);
  // Each of the four methods, sent with another user's token, gets 403.
  ASSERT_STATUS(get(path, intruder.token), 403);
  ASSERT_STATUS(post(path, {{"api_key", kOtherKey}}, intruder.token), 403);
  ASSERT_STATUS(put(path, {{"api_key", kOtherKey}}, intruder.token), 403);
  ASSERT_STATUS(del(path, intruder.token), 403);
  EXPECT_EQ(body_of(get(path, owner.token))["api_key"], kKey);
}

TEST_F(UserTest, KeyLinkedToAnotherAccountIsRefusedWithTheTextTheDialogRecognises) {
  Session a = guest();
  Session b = guest();
  post("/api/v1/users/" + a.id + "/apikey", {{"api_key", kKey}}, a.token);
  // The same key on a second account gets 409, and its detail text must contain both "api_key" and
  // "null".
  auto res = post("/api/v1/users/" + b.id + "/apikey", {{"api_key", kKey}}, b.token);
  ASSERT_STATUS(res, 409);
  std::string detail = body_of(res)["detail"];
  EXPECT_NE(detail.find("api_key"), std::string::npos);
  EXPECT_NE(detail.find("null"), std::string::npos);
}

TEST_F(UserTest, MalformedKeysAreRefused) {
  Session s = guest();
  const std::string path = "/api/v1/users/" + s.id + "/apikey";
  // The cases are too short, 37 characters, a number, 36 characters including '!', and a missing
  // field; each must get 400 with a string detail.
  for (const json& body : {json{{"api_key", "short"}}, json{{"api_key", kKey + "x"}}, json{{"api_key", 12}},
                           json{{"api_key", std::string(35, 'a') + "!"}}, json::object()}) {
    auto res = post(path, body, s.token);
    ASSERT_STATUS(res, 400);
    EXPECT_TRUE(body_of(res)["detail"].is_string()) << body;
  }
  // A body that is not JSON is refused with 400 as well.
  ASSERT_STATUS(post_raw(path, "{oops", s.token), 400);
}

TEST_F(UserTest, SimpleUpdateChangesNamePictureAndPhone) {
  Session s = guest();
  auto res = post("/api/v1/users/" + s.id + "/simple-update",
                  {{"name", "新名字"}, {"profile_image_url", "http://127.0.0.1/p.png"}, {"phone", "13512345678"}},
                  s.token);
  ASSERT_STATUS(res, 200);
  // The profile is read back through /api/v1/auths/ with the same token, so the update has to show
  // up in the session's own record.
  auto me = body_of(get("/api/v1/auths/", s.token));
  EXPECT_EQ(me["name"], "新名字");
  EXPECT_EQ(me["profile_image_url"], "http://127.0.0.1/p.png");
  EXPECT_EQ(me["phone"], "13512345678");
}

TEST_F(UserTest, SimpleUpdateRefusesBadInputAndForeignAccounts) {
  Session a = guest();
  Session b = guest();
  // Account a binds the phone first, so b's attempt to use it below collides.
  post("/api/v1/users/" + a.id + "/simple-update", {{"name", "a"}, {"phone", "13512345678"}}, a.token);
  const std::string path = "/api/v1/users/" + b.id + "/simple-update";
  ASSERT_STATUS(post(path, {{"name", "b"}, {"phone", "13512345678"}}, b.token), 400);  // number already bound
  // A three-digit phone number is refused.
  ASSERT_STATUS(post(path, {{"name", "b"}, {"phone", "123"}}, b.token), 400);
  // An empty name is refused.
  ASSERT_STATUS(post(path, {{"name", ""}}, b.token), 400);
  // a's token on b's path gets 403, and the next line checks that b's name did not change.
  ASSERT_STATUS(post(path, {{"name", "taken over"}}, a.token), 403);
  EXPECT_NE(body_of(get("/api/v1/auths/", b.token))["name"], "taken over");
}

}  // namespace
}  // namespace veltra::test
