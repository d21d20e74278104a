// Configuration record, CORS, and the answers every route shares: unknown paths, bad bodies, limits.
#include "test_support.hpp"

namespace veltra::test {
namespace {

// Caps request bodies at 4096 bytes, so the oversized-body test can go over the limit with only
// 8192 bytes.
class ConfigTest : public BackendTest {
protected:
  void configure(Settings& s) override { s.max_body_bytes = 4096; }
};

// Requested with no token, so the route must answer anonymous callers; the logo URL is derived
// from public_url with "/static/favicon.png" appended.
TEST_F(ConfigTest, ConfigNeedsNoCredentialAndCarriesTheFieldsTheClientReads) {
  auto res = get("/api/config");
  ASSERT_STATUS(res, 200);
  json config = body_of(res);
  EXPECT_TRUE(config["name"].is_string());
  EXPECT_FALSE(config["name"].get<std::string>().empty());
  EXPECT_TRUE(config["logo"]["name"].is_string());
  EXPECT_EQ(config["logo"]["url"], settings_.public_url + "/static/favicon.png");
  EXPECT_TRUE(config["default_models"].is_string());
  EXPECT_TRUE(config["images"].is_boolean());
  EXPECT_TRUE(config["default_prompt_suggestions"].is_array());
}

TEST_F(ConfigTest, PreflightFromEachAllowedOriginIsAnswered) {
  // Every configured origin is tried, because the server must echo back the exact origin it was
  // sent rather than one fixed value.
  for (const auto& origin : settings_.allowed_origins) {
    auto res = client().Options("/api/v1/chats/", {{"Origin", origin},
                                                   {"Access-Control-Request-Method", "POST"},
                                                   {"Access-Control-Request-Headers", "authorization,content-type"}});
    ASSERT_STATUS(res, 204);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), origin);
    std::string allowed = res->get_header_value("Access-Control-Allow-Headers");
    for (const char* header : {"Authorization", "Content-Type", "Accept"})
      EXPECT_NE(allowed.find(header), std::string::npos) << header;
  }
}

// A preflight from an unlisted origin is refused outright with 403, while a plain GET is still
// served but without the grant header, leaving the browser to withhold the response.
TEST_F(ConfigTest, ForeignOriginGetsNoCorsGrant) {
  auto preflight = client().Options("/api/config", {{"Origin", "https://evil.example"},
                                                    {"Access-Control-Request-Method", "GET"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 403);
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));

  auto simple = client().Get("/api/config", {{"Origin", "https://evil.example"}});
  ASSERT_STATUS(simple, 200);
  EXPECT_FALSE(simple->has_header("Access-Control-Allow-Origin"));
}

// The 401 still echoes the allowed origin; without it a browser would hide the status from the
// page, and the client could not tell that sign-in is needed.
TEST_F(ConfigTest, ErrorsCarryCorsHeadersForAllowedOrigins) {
  auto res = client().Get("/api/v1/auths/", {{"Origin", "app://localhost"}});
  ASSERT_STATUS(res, 401);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "app://localhost");
}

TEST_F(ConfigTest, UnknownPathAnswersWithDetail) {
  auto res = get("/api/v1/no-such-thing");
  ASSERT_STATUS(res, 404);
  EXPECT_TRUE(body_of(res)["detail"].is_string());
}

TEST_F(ConfigTest, MalformedAndNonObjectBodiesAreRefusedWithDetail) {
  Session s = guest();
  // Covers broken JSON, a JSON array, a JSON string and an empty body; each must give 400 with a
  // detail rather than being treated as an object.
  for (const std::string body : {"{not json", "[1,2]", "\"text\"", ""}) {
    auto res = post_raw("/api/v1/chats/new", body, s.token);
    ASSERT_STATUS(res, 400);
    EXPECT_TRUE(body_of(res)["detail"].is_string()) << body;
  }
}

TEST_F(ConfigTest, OversizedBodyIsRefusedAndTheServerKeepsServing) {
  Session s = guest();
  // 8192 bytes is twice the 4096 limit set in configure, and the config request afterwards shows
  // the refusal did not stop the listener.
  auto res = post_raw("/api/v1/chats/new", std::string(8192, 'x'), s.token);
  ASSERT_STATUS(res, 413);
  EXPECT_TRUE(body_of(res)["detail"].is_string());
  ASSERT_STATUS(get("/api/config"), 200);
}

// parse_settings reports failure by leaving settings empty; a lone "*" origin, an unrecognised
// flag and a missing --data must each do so.
TEST(Settings, RefusesWildcardOriginsAndUnknownArguments) {
  const char* wildcard[] = {"veltra-backend", "--data", "/tmp/x", "--allowed-origins", "*"};
  EXPECT_FALSE(parse_settings(5, const_cast<char**>(wildcard)).settings);
  const char* unknown[] = {"veltra-backend", "--data", "/tmp/x", "--frobnicate"};
  EXPECT_FALSE(parse_settings(4, const_cast<char**>(unknown)).settings);
  const char* missing_data[] = {"veltra-backend", "--port", "8765"};
  EXPECT_FALSE(parse_settings(3, const_cast<char**>(missing_data)).settings);
}

TEST(Settings, ReadsPortDataAndDelay) {
  const char* args[] = {"veltra-backend", "--port", "9999", "--data", "/tmp/x", "--reply-delay-ms", "7"};
  auto parsed = parse_settings(7, const_cast<char**>(args));
  ASSERT_TRUE(parsed.settings) << parsed.error;
  EXPECT_EQ(parsed.settings->port, 9999);
  EXPECT_EQ(parsed.settings->data_dir, "/tmp/x");
  EXPECT_EQ(parsed.settings->reply_delay_ms, 7);
  EXPECT_EQ(parsed.settings->public_url, "http://127.0.0.1:9999");
}

}  // namespace
}  // namespace veltra::test
