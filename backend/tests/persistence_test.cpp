// The real program: no committed chat is lost when the process is killed mid-write.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>

#include "test_support.hpp"

namespace veltra::test {
namespace {

// Picks a port by binding and closing a socket; the child binds it right after.
int free_port() {
  // Binding loopback to port zero lets the kernel choose a free port, which getsockname reads back
  // before the socket is closed.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class Process {
public:
  // The child replaces itself with the backend binary, passing the chosen port, the data directory
  // and a zero reply delay; if exec fails it exits with 127 instead of going on to run the test's
  // code a second time.
  Process(const std::string& data, int port) {
    pid_ = fork();
    if (pid_ == 0) {
      std::string p = std::to_string(port);
      execl(VELTRA_BACKEND_BINARY, VELTRA_BACKEND_BINARY, "--port", p.c_str(), "--data", data.c_str(),
            "--reply-delay-ms", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Process() { kill_now(); }
  // Can be called more than once: after the first kill and wait, pid_ is -1, so later calls,
  // including the destructor's, return at once.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Waiting reaps the child, so the killed process has fully exited before the restart reopens
    // the same data directory.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
};

// Polls until the server answers (or ten seconds pass).
void wait_ready(int port) {
  auto start = std::chrono::steady_clock::now();
  httplib::Client c("127.0.0.1", port);
  // A 50 ms connection timeout keeps each failed attempt short while the child is still starting.
  c.set_connection_timeout(0, 50000);
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    if (auto res = c.Get("/api/config"); res && res->status == 200) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(Persistence, CommittedChatsSurviveAKillMidWrite) {
  const std::string data = make_temp_dir();
  int port = free_port();
  std::vector<std::string> committed;
  std::string token;
  {
    Process server(data, port);
    wait_ready(port);
    httplib::Client c("127.0.0.1", port);
    auto guest = c.Post("/api/v1/users/auto_register", "", "application/json");
    ASSERT_TRUE(guest && guest->status == 200);
    // The guest token is kept outside the block because the restarted process must accept it for
    // the listing.
    token = json::parse(guest->body)["token"];
    httplib::Headers auth{{"Authorization", "Bearer " + token}};

    // Writers keep saving while the process is killed underneath them.
    std::atomic<bool> go{true};
    std::mutex mutex;
    std::vector<std::thread> writers;
    // Four writers each post 2000-character chats in a loop, and only the ids of chats answered
    // with 200 are recorded as committed.
    for (int w = 0; w < 4; ++w)
      writers.emplace_back([&, w] {
        httplib::Client wc("127.0.0.1", port);
        for (int i = 0; go; ++i) {
          json chat = {{"chat", {{"title", "w" + std::to_string(w) + "-" + std::to_string(i)},
                                 {"messages", json::array({{{"role", "user"}, {"content", std::string(2000, 'x')}}})}}}};
          auto res = wc.Post("/api/v1/chats/new", auth, chat.dump(), "application/json");
          // The first failed request ends that writer, which is what happens once the process is
          // gone.
          if (!res || res->status != 200) break;
          std::lock_guard lock(mutex);
          committed.push_back(json::parse(res->body)["id"]);
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The kill lands while writers are mid-request, so some writes are cut off; go is cleared
    // afterwards so every writer stops on its next failure or check of the flag.
    server.kill_now();
    go = false;
    for (auto& t : writers) t.join();
  }
  // More than ten commits shows that the kill hit a running write load.
  ASSERT_GT(committed.size(), 10u);

  int port2 = free_port();
  // A fresh port is used, while the same data directory is reopened.
  Process restarted(data, port2);
  wait_ready(port2);
  httplib::Client c("127.0.0.1", port2);
  auto list = c.Get("/api/v1/chats/", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(list && list->status == 200);
  std::set<std::string> present;
  for (const auto& e : json::parse(list->body)) present.insert(e["id"]);
  // Every committed id must be listed, while a write that was cut off before its 200 may be
  // missing.
  for (const auto& id : committed) EXPECT_TRUE(present.count(id)) << "lost committed chat " << id;
  restarted.kill_now();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace veltra::test
