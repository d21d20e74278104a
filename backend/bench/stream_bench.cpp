// Load benchmark for the stand-in backend: N concurrent streamed replies, repeated, each chat saved
// afterwards. Starts the real program on a fresh data folder, prints figures and stops by itself.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Defaults for every run; main overwrites them from flag/value pairs on the command line.
struct Options {
  std::string binary = "build/backend/veltra-backend";
  int port = 18790;
  int concurrency = 50;
  int rounds = 3;
  int delay_ms = 5;
};

// Reads the peak resident set size of a process from /proc/<pid>/status. The "VmHWM:" prefix is
// skipped and strtol skips the padding and stops at the unit, so "VmHWM:    10240 kB" gives 10240.
// Gives -1 when the file or line is absent, so it has to be called while the child still exists.
long peak_rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Result of one turn; the failure returns build a fresh Outcome with zero records and bytes, so
// failed turns add nothing to the totals.
struct Outcome {
  bool ok = false;
  size_t records = 0;
  size_t bytes = 0;
  std::string error;
};

// One user's turn: create the chat, stream the reply to its final record, save it, read it back.
Outcome one_turn(int port, const std::string& token, int round, int user) {
  Outcome out;
  // Each turn has its own client, so concurrent threads share no connection.
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(60);
  httplib::Headers auth{{"Authorization", "Bearer " + token}};
  std::string question = "第 " + std::to_string(round) + " 轮，第 " + std::to_string(user) + " 位用户的问题";
  auto created = c.Post("/api/v1/chats/new", auth, json{{"chat", {{"title", "新的会话"}}}}.dump(), "application/json");
  if (!created || created->status != 200)
    return {false, 0, 0, "chat creation failed: " + (created ? std::to_string(created->status) + " " + created->body
                                                             : httplib::to_string(created.error()))};
  // json::parse throws on a body that is not JSON; the chat id comes from its "id" member.
  const std::string chat_id = json::parse(created->body)["id"];

  // The request is built by hand so that a content_receiver can consume the body while it streams.
  httplib::Request req;
  req.method = "POST";
  req.path = "/api/tools/chat";
  req.headers = auth;
  req.set_header("Content-Type", "application/json");
  req.body = json{{"model", "qwen2.5-instruct-32b "},
                  {"messages", json::array({{{"role", "user"}, {"content", question}}, {{"role", "assistant"}, {"content", ""}}})},
                  {"chatid", chat_id}}
                 .dump();
  // pending keeps the unfinished tail of a record split across chunks; answer gathers every
  // record's message content.
  std::string pending, answer;
  bool final_seen = false;
  // Splits the body into newline-delimited JSON records. Chunks `{"a":1}\n{"mes` then
  // `sage":{}}\n` yield one record on the first call, keep `{"mes` pending, and complete it on the
  // second. A malformed line parses as discarded, and returning false aborts the receive so send
  // reports failure.
  req.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    out.bytes += size;
    pending.append(data, size);
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      auto record = json::parse(pending.substr(0, nl), nullptr, false);
      pending.erase(0, nl + 1);
      ++out.records;
      if (record.is_discarded()) return false;
      if (record.contains("message")) answer += record["message"].value("content", "");
      if (record.value("done", false)) final_seen = true;
    }
    return true;
  };
  httplib::Response res;
  httplib::Error error;
  // send fails on network errors and on a receiver that aborted; a non-200 status fails too.
  if (!c.send(req, res, error) || res.status != 200)
    return {false, 0, 0, "stream failed: " + httplib::to_string(error) + " " + std::to_string(res.status) + " " + res.body};
  // A turn counts only when a record with done:true arrived and some text was collected.
  if (!final_seen || answer.empty()) return {false, 0, 0, "incomplete reply"};

  json messages = json::array({{{"role", "user"}, {"content", question}}, {{"role", "assistant"}, {"content", answer}}});
  auto saved = c.Post(("/api/v1/chats/" + chat_id).c_str(), auth,
                      json{{"chat", {{"messages", messages}, {"history", {{"currentId", nullptr}}}}}}.dump(), "application/json");
  if (!saved || saved->status != 200) return {false, 0, 0, "save failed"};
  auto read = c.Get(("/api/v1/chats/" + chat_id).c_str(), auth);
  // The stored messages must equal, as JSON, exactly the pair that was just saved.
  if (!read || read->status != 200 || json::parse(read->body)["chat"]["messages"] != messages)
    return {false, 0, 0, "saved chat missing"};
  out.ok = true;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Arguments are read in pairs; a last flag without a value is skipped by the i + 1 < argc bound,
  // and atoi turns non-numbers into 0.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--binary") o.binary = argv[i + 1];
    else if (a == "--port") o.port = std::atoi(argv[i + 1]);
    else if (a == "--concurrency") o.concurrency = std::atoi(argv[i + 1]);
    else if (a == "--rounds") o.rounds = std::atoi(argv[i + 1]);
    else if (a == "--delay-ms") o.delay_ms = std::atoi(argv[i + 1]);
    else {
      std::cerr << "unknown option " << a << "\n";
      return 2;
    }
  }
  std::string data = (std::filesystem::temp_directory_path() / "veltra-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's writable buffer.
  if (!mkdtemp(data.data())) return 1;

  // Taken before fork so the start-up figure includes launching the process.
  const auto launched = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::string port = std::to_string(o.port), delay = std::to_string(o.delay_ms);
    execl(o.binary.c_str(), o.binary.c_str(), "--port", port.c_str(), "--data", data.c_str(), "--reply-delay-ms",
          delay.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit keeps the child from running the benchmark itself.
    _exit(127);
  }
  httplib::Client probe("127.0.0.1", o.port);
  bool up = false;
  // Polls every 2 ms for up to 10 s; the first 200 from /api/config marks the server as up.
  while (!up && Clock::now() - launched < std::chrono::seconds(10)) {
    auto res = probe.Get("/api/config");
    up = res && res->status == 200;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
  int failures = 0;
  // Every later loop tests up, so a failed start skips the work but still stops the child and
  // removes the folder.
  if (!up) {
    std::cerr << "server did not start\n";
    failures = 1;
  }

  // One guest per concurrent stream, each with its own API key.
  std::vector<std::string> tokens;
  for (int u = 0; up && u < o.concurrency; ++u) {
    auto g = probe.Post("/api/v1/users/auto_register", "", "application/json");
    json guest = json::parse(g->body);
    std::string key = std::to_string(u);
    // u = 7 gives "7", padded with 30 zeros after "bench": 5 + 31 = 36 characters.
    key = "bench" + std::string(31 - key.size(), '0') + key;  // 36 characters, distinct per user
    probe.Post(("/api/v1/users/" + guest["id"].get<std::string>() + "/apikey").c_str(),
               {{"Authorization", "Bearer " + guest["token"].get<std::string>()}}, json{{"api_key", key}}.dump(),
               "application/json");
    tokens.push_back(guest["token"]);
  }

  size_t replies = 0, records = 0, bytes = 0;
  // Started after guest registration, so throughput covers only the rounds.
  const auto started = Clock::now();
  for (int round = 0; up && round < o.rounds; ++round) {
    // Each thread writes only its own slot, and the slots are read after every join, so no lock is
    // needed.
    std::vector<Outcome> outcomes(o.concurrency);
    std::vector<std::thread> threads;
    for (int u = 0; u < o.concurrency; ++u)
      threads.emplace_back([&, u] { outcomes[u] = one_turn(o.port, tokens[u], round, u); });
    // Joining before the next round keeps rounds from overlapping.
    for (auto& t : threads) t.join();
    for (const auto& r : outcomes) {
      if (!r.ok) {
        ++failures;
        std::cerr << "round " << round << ": " << r.error << "\n";
      }
      // A bool adds 1 per successful turn.
      replies += r.ok;
      records += r.records;
      bytes += r.bytes;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // Read before kill and waitpid, after which the /proc entry is gone.
  const long rss = peak_rss_kib(pid);

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove_all(data);

  std::cout << "start-up on an empty data folder: " << startup_ms << " ms\n"
            << "concurrent streams: " << o.concurrency << ", rounds: " << o.rounds << ", piece delay: " << o.delay_ms
            << " ms\n"
            << "complete replies (saved and read back): " << replies << " of " << o.concurrency * o.rounds << "\n"
            << "throughput: " << replies / seconds << " replies/s, " << records / seconds << " records/s, "
            << bytes / seconds / 1024 << " KiB/s over " << seconds << " s\n"
            << "server peak memory (VmHWM): " << rss / 1024.0 << " MiB\n"
            << "errors: " << failures << "\n";
  // Exits with 1 if start-up or any turn failed.
  return failures == 0 ? 0 : 1;
}
