/*
 * Starts a real backend in-process on a loopback port, gives each test its own temporary data
 * folder, and wraps HTTP calls to it. SetUp fills in the settings, lets a subclass adjust them
 * through configure, builds the Backend and starts a ServerThread on its server; TearDown undoes
 * this in reverse order and deletes the folder. Each request helper opens a fresh client on the
 * thread's port and adds a bearer header only when a token is given. The session helpers chain
 * those requests into guest registration, API-key setup and phone sign-in, reading the sign-in
 * code from files the backend writes into the data folder's outbox.
 */
#include "test_support.hpp"

#include "util/listen_socket.hpp"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace veltra::test {

// mkdtemp rewrites the trailing XXXXXX in place, so after the call pattern holds the path of the
// folder it created.
std::string make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltra-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

ServerThread::ServerThread(httplib::Server& server) : server_(server) {
  // bind_to_any_port chooses a free port and returns it; zero or a negative value means nothing
  // was bound.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("could not bind a loopback port");
  widen_listen_backlog(port_);
  // The lambda captures this, so the ServerThread must outlive the thread; the destructor's stop
  // and join make sure it does.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // This cpp-httplib has no wait_until_ready(); is_running() turns true once accept() is looping.
  while (!server_.is_running()) std::this_thread::yield();
}

ServerThread::~ServerThread() {
  // stop makes listen_after_bind return, so the join that follows can finish; joining first would
  // block for good.
  server_.stop();
  thread_.join();
}

void BackendTest::SetUp() {
  settings_.data_dir = make_temp_dir();
  // configure runs after these defaults, so a subclass can override any of them, and before the
  // Backend is built, so the backend sees the final values.
  settings_.reply_delay_ms = 0;
  settings_.worker_threads = 16;
  configure(settings_);
  backend_ = std::make_unique<Backend>(settings_);
  thread_ = std::make_unique<ServerThread>(backend_->server());
}

void BackendTest::TearDown() {
  // The server thread is stopped before the Backend is destroyed because it holds a reference to
  // that backend's server; the folder is removed only after nothing can write to it.
  thread_.reset();
  backend_.reset();
  std::filesystem::remove_all(settings_.data_dir);
}

httplib::Client BackendTest::client() const {
  // Each call gets a new client, and the 20-second read timeout limits how long a hung request can
  // stall a test.
  httplib::Client c("127.0.0.1", thread_->port());
  c.set_read_timeout(20);
  return c;
}

httplib::Result BackendTest::get(const std::string& path, const std::string& token) {
  return client().Get(path.c_str(), token.empty() ? httplib::Headers{} : auth(token));
}

httplib::Result BackendTest::post(const std::string& path, const json& body, const std::string& token) {
  return post_raw(path, body.dump(), token);
}

// The text is sent unchanged, so tests can post bodies that are not valid JSON, such as "{" or
// "[]".
httplib::Result BackendTest::post_raw(const std::string& path, const std::string& body, const std::string& token) {
  return client().Post(path.c_str(), token.empty() ? httplib::Headers{} : auth(token), body, "application/json");
}

httplib::Result BackendTest::put(const std::string& path, const json& body, const std::string& token) {
  return client().Put(path.c_str(), token.empty() ? httplib::Headers{} : auth(token), body.dump(), "application/json");
}

httplib::Result BackendTest::del(const std::string& path, const std::string& token) {
  return client().Delete(path.c_str(), token.empty() ? httplib::Headers{} : auth(token));
}

Session BackendTest::guest() {
  // Registers with an empty body and takes the token and id from the JSON reply; a failure throws
  // rather than asserting.
  auto res = post_raw("/api/v1/users/auto_register", "");
  if (!res || res->status != 200) throw std::runtime_error("guest registration failed");
  auto record = json::parse(res->body);
  return {record["token"], record["id"]};
}

Session BackendTest::guest_with_key() {
  Session s = guest();
  std::string key = "k" + s.id;  // 36 characters, unique per user
  // resize cuts a longer string or pads a shorter one with 'x' until it is exactly 36 characters
  // long.
  key.resize(36, 'x');
  // Any '-' taken from the id becomes 'a'.
  for (auto& c : key)
    if (c == '-') c = 'a';
  auto res = post("/api/v1/users/" + s.id + "/apikey", {{"api_key", key}}, s.token);
  if (!res || res->status != 200) throw std::runtime_error("setting the API key failed");
  return s;
}

// Picks the file whose name ends in phone + ".txt" and is greatest in lexicographic order, then
// returns the first six-digit run in its text, or "" when there is no file or no match.
std::string BackendTest::last_code_for(const std::string& phone) const {
  std::string newest;
  for (const auto& entry : std::filesystem::directory_iterator(settings_.data_dir + "/outbox")) {
    std::string name = entry.path().filename().string();
    // The size test needs at least one character before phone + ".txt"; for an 11-digit phone the
    // name must be longer than 15 characters before its tail is compared.
    if (name.size() > phone.size() + 4 && name.compare(name.size() - phone.size() - 4, std::string::npos, phone + ".txt") == 0 &&
        name > newest)
      newest = name;
  }
  if (newest.empty()) return "";
  std::ifstream in(settings_.data_dir + "/outbox/" + newest);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  std::string content = text.str();
  return std::regex_search(content, match, std::regex("[0-9]{6}")) ? match.str() : "";
}

Session BackendTest::phone_sign_in(const std::string& phone, const std::string& guest_id) {
  // The steps must run in this order: a slide token for the phone, that token sent as the captcha
  // code to request a code, then login with the request id and the code read back from the outbox.
  auto slide = post("/api/v1/auths/verify-token", {{"phone", phone}});
  if (!slide || slide->status != 200) throw std::runtime_error("slide token refused");
  auto captcha = post("/api/v1/auths/login/phone/captcha",
                      {{"phone", phone}, {"captcha_id", "drag_captcha"}, {"captcha_code", json::parse(slide->body)["token"]}});
  if (!captcha || captcha->status != 200) throw std::runtime_error("code request refused: " + (captcha ? captcha->body : ""));
  json login = {{"id", json::parse(captcha->body)["id"]}, {"phone", phone}, {"captcha", last_code_for(phone)}};
  // When guest_id is given it is sent as guestUserId alongside the login.
  if (!guest_id.empty()) login["guestUserId"] = guest_id;
  auto res = post("/api/v1/auths/login/phone", login);
  if (!res || res->status != 200) throw std::runtime_error("phone sign-in refused: " + (res ? res->body : ""));
  auto record = json::parse(res->body);
  return {record["token"], record["id"]};
}

Session BackendTest::make_admin() {
  // The administrator's phone comes from the settings; tests that need one set it in configure().
  if (settings_.admin_phone.empty()) throw std::runtime_error("no administrator phone configured");
  return phone_sign_in(settings_.admin_phone);
}

json body_of(const httplib::Result& res) {
  // Never throws: a failed transport and an unparseable body both come back as null, because
  // parsing runs with exceptions off.
  if (!res) return nullptr;
  auto parsed = json::parse(res->body, nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

std::string detail_type(const httplib::Result& res) {
  json body = body_of(res);
  // Returns "" unless the body is an object whose detail is an object; value also returns "" when
  // detail has no type.
  if (!body.is_object() || !body.contains("detail") || !body["detail"].is_object()) return "";
  return body["detail"].value("type", "");
}

StreamResult read_stream(const std::string& host, int port, const std::string& path, const httplib::Headers& headers,
                         const json& body, const std::function<bool(const json&)>& on_line) {
  httplib::Client c(host, port);
  c.set_read_timeout(30);
  StreamResult out;
  std::string pending;
  bool stopped = false;
  httplib::Request req;
  req.method = "POST";
  req.path = path;
  req.headers = headers;
  req.set_header("Content-Type", "application/json");
  req.body = body.dump();
  req.response_handler = [&](const httplib::Response& res) {
    // Runs when the headers arrive, before any body, so the status is recorded even when on_line
    // later stops the transfer.
    out.status = res.status;
    return true;
  };
  // raw keeps every byte. pending holds an unfinished line until its newline arrives, so the
  // chunks {"a":1}\n{"b and ":2}\n yield two records.
  req.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    out.raw.append(data, size);
    pending.append(data, size);
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      // Blank lines are skipped, and a line that does not parse is stored as a discarded value
      // instead of throwing.
      if (line.empty()) continue;
      auto record = json::parse(line, nullptr, false);
      out.records.push_back(record);
      // Returning false cancels the transfer, and stopped keeps the leftover partial line from
      // being added below.
      if (on_line && !on_line(record)) {
        stopped = true;
        return false;
      }
    }
    return true;
  };
  httplib::Response res;
  httplib::Error error;
  c.send(req, res, error);
  // A last line with no trailing newline is still parsed once the stream ends, unless on_line
  // stopped the transfer.
  if (!stopped && !pending.empty()) out.records.push_back(json::parse(pending, nullptr, false));
  // Uses the final response's status when the response handler never ran.
  if (out.status == 0) out.status = res.status;
  return out;
}

}  // namespace veltra::test
