#pragma once
// What the route families are handed: settings and stores, all owned by main().
#include "reply/cancel_registry.hpp"
#include "settings.hpp"
#include "store/agent_store.hpp"
#include "store/captcha_store.hpp"
#include "store/chat_store.hpp"
#include "store/db.hpp"
#include "store/sample_store.hpp"
#include "store/upload_store.hpp"
#include "store/user_store.hpp"
#include "util/sms_sender.hpp"

namespace veltra {

struct Services {
  const Settings& settings;
  store::UserStore& users;
  store::ChatStore& chats;
  store::CaptchaStore& captchas;
  store::AgentStore& agents;
  store::SampleStore& samples;
  store::UploadStore& uploads;
  reply::CancelRegistry& cancels;
  SmsSender& sms;
};

}  // namespace veltra
