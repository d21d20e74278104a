// veltra-backend --port 8765 --data <dir> [--reply-delay-ms N]: the local stand-in backend.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "http/routes.hpp"
#include "settings.hpp"
#include "store/seed.hpp"

int main(int argc, char** argv) {
  using namespace veltra;
  auto parsed = parse_settings(argc, argv);
  if (!parsed.settings) {
    std::cerr << "veltra-backend: " << parsed.error << "\n"
              << "usage: veltra-backend --port N --data DIR [--reply-delay-ms N] [--admin-phone PHONE]\n"
              << "       [--allowed-origins A,B] [--public-url URL] [--token-lifetime-seconds N]\n"
              << "       [--max-body-bytes N] [--threads N]\n";
    return 2;
  }
  const Settings& settings = *parsed.settings;

  // Block the stop signals before any thread starts, so that only the waiter below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    std::filesystem::create_directories(settings.data_dir);
    store::Db db(settings.database_path());
    store::UserStore users(db);
    store::ChatStore chats(db);
    store::CaptchaStore captchas(db);
    store::AgentStore agents(db);
    store::SampleStore samples(db);
    store::UploadStore uploads(db, settings.data_dir + "/uploads");
    reply::CancelRegistry cancels;
    OutboxSmsSender sms(settings.data_dir + "/outbox");
    store::seed(settings, db, users, agents, samples);

    Services services{settings, users, chats, captchas, agents, samples, uploads, cancels, sms};
    httplib::Server server;
    http::configure_server(server, services);
    if (!server.bind_to_port(settings.host.c_str(), settings.port)) {
      std::cerr << "veltra-backend: cannot listen on " << settings.host << ":" << settings.port << "\n";
      return 1;
    }

    std::thread waiter([&server, stop_signals] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      server.stop();
    });
    std::cerr << "veltra-backend: listening on http://" << settings.host << ":" << settings.port
              << " (data in " << settings.data_dir << ")\n";
    if (settings.title_service_key.empty())
      std::cerr << "veltra-backend: VELTRA_TITLE_SERVICE_KEY is not set; the title service runs in development "
                   "mode and accepts loopback callers without a key\n";
    if (!settings.upstream_url.empty())
      std::cerr << "veltra-backend: replies come from the configured upstream model service\n";
    server.listen_after_bind();
    // listen_after_bind returns after stop() or a socket failure; wake the waiter either way.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::cerr << "veltra-backend: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
