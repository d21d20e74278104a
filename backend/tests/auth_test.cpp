// Sign-in family: guests, sessions, phone codes with their typed refusals, registration, blacklisting.
#include <filesystem>
#include <fstream>

#include "test_support.hpp"
#include "util/crypto.hpp"

namespace veltra::test {
namespace {

constexpr const char* kPhone = "13800001111";

// Fixture for sign-in flows. The helpers drive the slide check and the code request over HTTP,
// while blacklist edits the stored user directly.
class AuthTest : public BackendTest {
protected:
  void configure(Settings& s) override { s.admin_phone = "13900000000"; }

  // Returns an empty string when the response has no token, as happens for a malformed phone.
  std::string slide_token(const std::string& phone) {
    auto res = post("/api/v1/auths/verify-token", {{"phone", phone}});
    return body_of(res).value("token", "");
  }
  httplib::Result request_code(const std::string& phone, const std::string& slide) {
    return post("/api/v1/auths/login/phone/captcha",
                {{"phone", phone}, {"captcha_id", "drag_captcha"}, {"captcha_code", slide}});
  }
  // Sets the group to a value containing blacklisted through the user service, bypassing HTTP.
  void blacklist(const std::string& user_id) {
    auto user = backend_->services().users.find(user_id);
    user->group = "销售 blacklisted";
    backend_->services().users.save_profile(*user);
  }
};

// auto_register needs no body. The guest token then opens the session, and the session's answer
// leaves out the token.
TEST_F(AuthTest, GuestRegistrationGivesATokenThatOpensTheSession) {
  auto res = post_raw("/api/v1/users/auto_register", "");
  ASSERT_STATUS(res, 200);
  json guest = body_of(res);
  EXPECT_EQ(guest["role"], "user");
  EXPECT_EQ(guest["phone"], "");
  ASSERT_TRUE(guest["token"].is_string());

  auto me = get("/api/v1/auths/", guest["token"]);
  ASSERT_STATUS(me, 200);
  EXPECT_EQ(body_of(me)["id"], guest["id"]);
  EXPECT_FALSE(body_of(me).contains("token"));
}

TEST_F(AuthTest, MissingUnknownAndExpiredTokensAreRefused) {
  ASSERT_STATUS(get("/api/v1/auths/"), 401);
  auto bad = get("/api/v1/auths/", "0123456789abcdef");
  ASSERT_STATUS(bad, 401);
  EXPECT_TRUE(body_of(bad)["detail"].is_string());

  Session s = guest();
  // A lifetime of zero seconds has expired by the time it is used.
  std::string expired = backend_->services().users.create_session(s.id, 0);
  ASSERT_STATUS(get("/api/v1/auths/", expired), 401);
}

TEST_F(AuthTest, TokensAreStoredOnlyAsHashes) {
  Session s = guest();
  // The test reads both the database file and its -wal file, because a recent write may still sit
  // only in the write-ahead log. The raw token must appear in neither, and its SHA-256 hex must
  // appear.
  std::ifstream db(settings_.database_path(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(db)), {});
  std::ifstream wal(settings_.database_path() + "-wal", std::ios::binary);
  bytes.append((std::istreambuf_iterator<char>(wal)), {});
  EXPECT_EQ(bytes.find(s.token), std::string::npos);
  EXPECT_NE(bytes.find(crypto::sha256_hex(s.token)), std::string::npos);
}

TEST_F(AuthTest, PhoneSignInRegistersAnUnknownNumberAndWritesTheCodeToTheOutbox) {
  Session first = phone_sign_in(kPhone);
  auto me = body_of(get("/api/v1/auths/", first.token));
  EXPECT_EQ(me["phone"], kPhone);
  EXPECT_EQ(me["role"], "user");
  // The code found for the number is six characters long.
  EXPECT_EQ(last_code_for(kPhone).size(), 6u);
}

TEST_F(AuthTest, CodeRequestRefusalsAreTyped) {
  struct Case {
    const char* name;
    std::function<httplib::Result()> call;
    const char* type;
  };
  // A first successful request sets up the resend-interval case below. other_phone_token is bound
  // to a different number.
  std::string used = slide_token(kPhone);
  ASSERT_STATUS(request_code(kPhone, used), 200);
  std::string other_phone_token = slide_token("13700002222");
  const Case cases[] = {
      {"bad phone", [&] { return request_code("12345", "x"); }, "INVALID_PHONE_FORMAT"},
      {"second digit 2", [&] { return request_code("12800001111", "x"); }, "INVALID_PHONE_FORMAT"},
      {"unknown slide token", [&] { return request_code("13600003333", "nope"); }, "INVALID_CAPTCHA_UNUSE"},
      {"slide token of another phone", [&] { return request_code("13600003333", other_phone_token); },
       "INVALID_CAPTCHA_UNUSE"},
      {"within the resend interval", [&] { return request_code(kPhone, slide_token(kPhone)); },
       "INVALID_CAPTCHA_RESEND_INTERVAL"},
  };
  // Each refusal must be a 4xx with its own detail type, and the case name is printed on failure.
  for (const auto& c : cases) {
    auto res = c.call();
    ASSERT_TRUE(res) << c.name;
    EXPECT_GE(res->status, 400) << c.name;
    EXPECT_LT(res->status, 500) << c.name;
    EXPECT_EQ(detail_type(res), c.type) << c.name << ": " << res->body;
  }
  // verify-token refuses a malformed phone with 400 and returns no token.
  EXPECT_EQ(post("/api/v1/auths/verify-token", {{"phone", "999"}})->status, 400);
  EXPECT_FALSE(body_of(post("/api/v1/auths/verify-token", {{"phone", "999"}})).contains("token"));
}

TEST_F(AuthTest, SignInRefusalsAreTyped) {
  auto captcha = body_of(request_code(kPhone, slide_token(kPhone)));
  const std::string id = captcha["id"];
  const std::string code = last_code_for(kPhone);
  // wrong is chosen so that it never equals the real code.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  struct Case {
    const char* name;
    json body;
    const char* type;
  };
  const Case cases[] = {
      {"unknown captcha id", {{"id", "no-such-id"}, {"phone", kPhone}, {"captcha", code}}, "INVALID_CAPTCHA_404"},
      {"captcha of another phone", {{"id", id}, {"phone", "13700002222"}, {"captcha", code}}, "INVALID_CAPTCHA_404"},
      {"wrong code", {{"id", id}, {"phone", kPhone}, {"captcha", wrong}}, "INVALID_CAPTCHA_MATCH"},
      {"malformed phone", {{"id", id}, {"phone", "abc"}, {"captcha", code}}, "INVALID_PHONE_FORMAT"},
  };
  for (const auto& c : cases) {
    auto res = post("/api/v1/auths/login/phone", c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(detail_type(res), c.type) << c.name << ": " << res->body;
  }
  // After the refusals above, the right code still signs in once.
  ASSERT_STATUS(post("/api/v1/auths/login/phone", {{"id", id}, {"phone", kPhone}, {"captcha", code}}), 200);
  // A code works once.
  auto again = post("/api/v1/auths/login/phone", {{"id", id}, {"phone", kPhone}, {"captcha", code}});
  EXPECT_EQ(detail_type(again), "INVALID_CAPTCHA_EXPIRED");
}

// Five wrong attempts use the code up, so even the right code is then reported as expired.
TEST_F(AuthTest, RepeatedWrongCodesExhaustTheCode) {
  auto captcha = body_of(request_code(kPhone, slide_token(kPhone)));
  const std::string code = last_code_for(kPhone);
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i)
    post("/api/v1/auths/login/phone", {{"id", captcha["id"]}, {"phone", kPhone}, {"captcha", wrong}});
  auto res = post("/api/v1/auths/login/phone", {{"id", captcha["id"]}, {"phone", kPhone}, {"captcha", code}});
  EXPECT_EQ(detail_type(res), "INVALID_CAPTCHA_EXPIRED");
}

// unuse answers 200 for any number. A number with no pending code gets no id; otherwise the answer
// holds the pending code's id, its created_at and a resend interval of 60.
TEST_F(AuthTest, PendingCodeLookupAnswers2xxWithOrWithoutACode) {
  auto none = post("/api/v1/auths/login/phone/captcha/unuse", {{"phone", "10000000000"}});
  ASSERT_STATUS(none, 200);
  EXPECT_FALSE(body_of(none).contains("id"));

  auto sent = body_of(request_code(kPhone, slide_token(kPhone)));
  auto pending = post("/api/v1/auths/login/phone/captcha/unuse", {{"phone", kPhone}});
  ASSERT_STATUS(pending, 200);
  EXPECT_EQ(body_of(pending)["id"], sent["id"]);
  EXPECT_EQ(body_of(pending)["created_at"], sent["created_at"]);
  EXPECT_EQ(body_of(pending)["resend_interval"], 60);
}

TEST_F(AuthTest, GuestHandOverKeepsTheGuestsChats) {
  Session g = guest();
  auto chat = body_of(post("/api/v1/chats/new", {{"chat", {{"title", "guest chat"}}}}, g.token));
  // Passing the guest id with a number that has no account turns the guest into that account, and
  // the guest keeps its id and its chats.
  Session signed_in = phone_sign_in(kPhone, g.id);
  EXPECT_EQ(signed_in.id, g.id);  // a new number turns the guest into the account
  auto list = body_of(get("/api/v1/chats/", signed_in.token));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], chat["id"]);
}

TEST_F(AuthTest, GuestHandOverToAnExistingAccountMovesTheChats) {
  Session owner = phone_sign_in(kPhone);
  // The owner's first code is marked used, so only the new code below is live.
  backend_->services().captchas.mark_used(backend_->services().captchas.latest_for_phone(kPhone)->id);
  Session g = guest();
  post("/api/v1/chats/new", {{"chat", {{"title", "from guest"}}}}, g.token);
  // The resend interval guards the number; a fresh slide token and code come after it.
  auto& captchas = backend_->services().captchas;
  std::string code = "123456";
  // Created directly through the service with a 300-second lifetime, so that the test knows the
  // code it sends.
  auto captcha = captchas.create(kPhone, code, 300);
  auto res = post("/api/v1/auths/login/phone", {{"id", captcha.id}, {"phone", kPhone}, {"captcha", code}, {"guestUserId", g.id}});
  ASSERT_STATUS(res, 200);
  // Signing in to an existing number with guestUserId returns the owner's id and moves the guest's
  // chat to the owner. It also removes the guest, whose token then fails.
  EXPECT_EQ(body_of(res)["id"], owner.id);
  EXPECT_EQ(body_of(get("/api/v1/chats/", owner.token)).size(), 1u);
  ASSERT_STATUS(get("/api/v1/auths/", g.token), 401);  // the guest account is gone
}

// Settings changed through the service take effect on the next signup. The default role becomes
// pending, and then signup is closed with 403 and ENABLE_SIGNUP_CLOSED. A duplicate email or a
// malformed one gives 400.
TEST_F(AuthTest, SignUpHonoursTheSwitchAndTheDefaultRole) {
  auto res = post("/api/v1/auths/signup", {{"name", "张三"}, {"email", "zs@example.com"}, {"password", "secret12"}});
  ASSERT_STATUS(res, 200);
  EXPECT_EQ(body_of(res)["role"], "user");
  EXPECT_TRUE(body_of(res)["token"].is_string());

  auto duplicate = post("/api/v1/auths/signup", {{"name", "张三"}, {"email", "zs@example.com"}, {"password", "secret12"}});
  ASSERT_STATUS(duplicate, 400);
  EXPECT_TRUE(body_of(duplicate)["detail"].is_string());
  ASSERT_STATUS(post("/api/v1/auths/signup", {{"name", "x"}, {"email", "not-an-email"}, {"password", "secret12"}}), 400);

  backend_->services().users.set_setting("signup.default_role", "pending");
  auto pending = post("/api/v1/auths/signup", {{"name", "李四"}, {"email", "ls@example.com"}, {"password", "secret12"}});
  EXPECT_EQ(body_of(pending)["role"], "pending");

  backend_->services().users.set_setting("signup.enabled", "false");
  auto closed = post("/api/v1/auths/signup", {{"name", "王五"}, {"email", "ww@example.com"}, {"password", "secret12"}});
  ASSERT_STATUS(closed, 403);
  EXPECT_EQ(detail_type(closed), "ENABLE_SIGNUP_CLOSED");
}

// The same password for two users gives two different hashes, and neither hash contains the
// password. signin accepts the right password and answers 400 to a wrong one.
TEST_F(AuthTest, PasswordsAreStoredSaltedAndSignInChecksThem) {
  post("/api/v1/auths/signup", {{"name", "a"}, {"email", "a@example.com"}, {"password", "secret12"}});
  post("/api/v1/auths/signup", {{"name", "b"}, {"email", "b@example.com"}, {"password", "secret12"}});
  auto a = backend_->services().users.find_by_email("a@example.com");
  auto b = backend_->services().users.find_by_email("b@example.com");
  EXPECT_EQ(a->password_hash.find("secret12"), std::string::npos);
  EXPECT_NE(a->password_hash, b->password_hash);

  ASSERT_STATUS(post("/api/v1/auths/signin", {{"email", "a@example.com"}, {"password", "secret12"}}), 200);
  ASSERT_STATUS(post("/api/v1/auths/signin", {{"email", "a@example.com"}, {"password", "wrong-one"}}), 400);
}

// A blacklisted user is refused with 403 and USER_IN_BLACKLISTED_GROUP on the session and on other
// endpoints. A fresh phone sign-in is refused the same way.
TEST_F(AuthTest, BlacklistedUsersAreTurnedAwayWithTheTypedError) {
  Session s = phone_sign_in(kPhone);
  blacklist(s.id);
  auto me = get("/api/v1/auths/", s.token);
  ASSERT_STATUS(me, 403);
  EXPECT_EQ(detail_type(me), "USER_IN_BLACKLISTED_GROUP");
  EXPECT_EQ(detail_type(post("/api/v1/samples/search", json::object(), s.token)), "USER_IN_BLACKLISTED_GROUP");

  // The earlier code is marked used before a new one is created through the service.
  backend_->services().captchas.mark_used(backend_->services().captchas.latest_for_phone(kPhone)->id);
  auto captcha = backend_->services().captchas.create(kPhone, "654321", 300);
  auto login = post("/api/v1/auths/login/phone", {{"id", captcha.id}, {"phone", kPhone}, {"captcha", "654321"}});
  EXPECT_EQ(detail_type(login), "USER_IN_BLACKLISTED_GROUP");
}

TEST_F(AuthTest, AdministratorComesFromSettings) {
  Session admin = make_admin();
  EXPECT_EQ(body_of(get("/api/v1/auths/", admin.token))["role"], "admin");
}

// The stored code_hash neither equals the six-character code nor contains it.
TEST_F(AuthTest, CodesAreStoredOnlyAsHashes) {
  request_code(kPhone, slide_token(kPhone));
  std::string code = last_code_for(kPhone);
  ASSERT_EQ(code.size(), 6u);
  auto captcha = backend_->services().captchas.latest_for_phone(kPhone);
  EXPECT_NE(captcha->code_hash, code);
  EXPECT_EQ(captcha->code_hash.find(code), std::string::npos);
}

}  // namespace
}  // namespace veltra::test
