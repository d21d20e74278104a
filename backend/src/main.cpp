// veltra-backend --port 8765 --data <dir> [--reply-delay-ms N]: the local stand-in backend.
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "backend.hpp"
#include "util/listen_socket.hpp"

// Exit status is 2 for bad arguments, 1 when the port cannot be bound or an exception escapes, and
// 0 after a signal stops the server.
int main(int argc, char** argv) {
  // Taken before parsing so the reported ready time covers all setup.
  const auto started = std::chrono::steady_clock::now();
  auto parsed = veltra::parse_settings(argc, argv);
  if (!parsed.settings) {
    std::cerr << "veltra-backend: " << parsed.error << "\n"
              << "usage: veltra-backend --port N --data DIR [--reply-delay-ms N] [--admin-phone PHONE]\n"
              << "       [--allowed-origins A,B] [--public-url URL] [--token-lifetime-seconds N]\n"
              << "       [--captcha-resend-seconds N] [--max-body-bytes N] [--threads N]\n";
    return 2;
  }

  // Block the stop signals before any thread starts, so that only the waiter below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Threads created afterwards, the server's worker pool included, inherit this mask, leaving
  // sigwait in the waiter as the only receiver.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    veltra::Backend backend(*parsed.settings);
    const auto& settings = backend.settings();
    auto& server = backend.server();
    // Either failure returns before the waiter thread exists, so there is nothing to join.
    if (veltra::port_in_use(settings.port) || !server.bind_to_port(settings.host.c_str(), settings.port)) {
      std::cerr << "veltra-backend: cannot listen on " << settings.host << ":" << settings.port
                << " (is another server running there?)\n";
      return 1;
    }
    veltra::widen_listen_backlog(settings.port);
    // The waiter sleeps in sigwait; SIGINT or SIGTERM makes it stop the server, which lets
    // listen_after_bind return on the main thread.
    std::thread waiter([&server, stop_signals] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      server.stop();
    });
    const auto ready_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "veltra-backend: listening on http://" << settings.host << ":" << settings.port << " (data in "
              << settings.data_dir << ", ready after " << ready_ms << " ms)\n";
    if (settings.title_service_key.empty())
      std::cerr << "veltra-backend: VELTRA_TITLE_SERVICE_KEY is not set; the title service runs in development "
                   "mode and accepts loopback callers without a key\n";
    if (!settings.upstream_url.empty())
      std::cerr << "veltra-backend: replies come from the configured upstream model service\n";
    server.listen_after_bind();
    // listen_after_bind also returns on a socket failure; wake the waiter so that it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::cerr << "veltra-backend: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
