#pragma once
// A real backend on a free loopback port with a fresh data folder, plus request helpers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend.hpp"

namespace veltra::test {

using nlohmann::json;

std::string make_temp_dir();

// Binds to a free port, serves on a thread, waits until it accepts; stops and joins on destruction.
class ServerThread {
public:
  explicit ServerThread(httplib::Server& server);
  ~ServerThread();
  int port() const { return port_; }

private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

struct Session {
  std::string token;
  std::string id;
};

class BackendTest : public ::testing::Test {
protected:
  // Lets a test adjust settings before the backend starts.
  virtual void configure(Settings&) {}

  void SetUp() override;
  void TearDown() override;

  httplib::Client client() const;
  httplib::Headers auth(const std::string& token) const { return {{"Authorization", "Bearer " + token}}; }

  httplib::Result get(const std::string& path, const std::string& token = "");
  httplib::Result post(const std::string& path, const json& body, const std::string& token = "");
  httplib::Result post_raw(const std::string& path, const std::string& body, const std::string& token = "");
  httplib::Result put(const std::string& path, const json& body, const std::string& token = "");
  httplib::Result del(const std::string& path, const std::string& token = "");

  Session guest();
  // A guest with an API key, ready to ask for replies.
  Session guest_with_key();
  // Runs the whole phone sign-in; the code is read from the outbox as a tester would.
  Session phone_sign_in(const std::string& phone, const std::string& guest_id = "");
  std::string last_code_for(const std::string& phone) const;
  Session make_admin();

  Settings settings_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<ServerThread> thread_;
};

json body_of(const httplib::Result& res);
// The "detail" member's type of a typed error, or "" when the body has none.
std::string detail_type(const httplib::Result& res);

// Posts and collects the streamed body line by line, as the client reads it. `on_line` may stop early.
struct StreamResult {
  int status = 0;
  std::vector<json> records;
  std::string raw;
};
StreamResult read_stream(const std::string& host, int port, const std::string& path, const httplib::Headers& headers,
                         const json& body, const std::function<bool(const json&)>& on_line = nullptr);

}  // namespace veltra::test

// Evaluates the request once; fails with the transport error or the unexpected body.
#define ASSERT_STATUS(request, expected)                                              \
  do {                                                                                \
    auto&& veltra_result_ = (request);                                                \
    ASSERT_TRUE(veltra_result_) << httplib::to_string(veltra_result_.error());        \
    ASSERT_EQ(veltra_result_->status, (expected)) << veltra_result_->body;            \
  } while (0)
