#pragma once
// The whole server for one data folder: database, stores, services and the configured HTTP server.
#include <httplib.h>

#include "http/services.hpp"
#include "settings.hpp"

namespace veltra {

class Backend {
public:
  // Opens (and migrates) the database, seeds a fresh folder and registers every route.
  explicit Backend(Settings settings);
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  httplib::Server& server() { return server_; }
  Services& services() { return services_; }
  const Settings& settings() const { return settings_; }

private:
  Settings settings_;
  store::Db db_;
  store::UserStore users_;
  store::ChatStore chats_;
  store::CaptchaStore captchas_;
  store::AgentStore agents_;
  store::SampleStore samples_;
  store::UploadStore uploads_;
  reply::CancelRegistry cancels_;
  OutboxSmsSender sms_;
  Services services_;
  httplib::Server server_;
};

}  // namespace veltra
