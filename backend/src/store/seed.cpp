/*
 * Seeds a new database on startup. Inside one transaction it creates the market catalogue, where
 * each built-in agent gets its own application, registers the agent types and adds the example
 * samples. A "seed.done" setting in the same transaction makes this run only once. After that, and
 * on every call, the administrator account is brought in line with the settings. The caller's
 * database lock is held throughout, and every store call takes that lock again from inside.
 */
#include "store/seed.hpp"

#include <iostream>

#include "util/crypto.hpp"

namespace veltra::store {
namespace {

// `tags` is JSON array text that is copied into Agent::tag as it is.
struct SeedAgent {
  const char* name;
  const char* desc;
  const char* prologue;
  const char* system_prompt;
  const char* tags;
  bool predefined;
};

const SeedAgent kAgents[] = {
    {"写作助手", "帮你起草、润色和改写各类文稿，保持语气统一、结构清楚。",
     "你好，我是写作助手。把你的草稿或主题发给我吧。", "你是一位细致的中文写作编辑。", R"(["精选", "办公"])", true},
    {"代码助手", "解释代码、定位错误并给出可以运行的示例。", "你好，我是代码助手。贴出代码或描述问题即可。",
     "你是一位耐心的软件工程师。", R"(["精选", "通用"])", true},
    {"翻译助手", "中英互译，保留术语和格式。", "你好，我是翻译助手。发给我要翻译的文字。",
     "你是一位专业译者，译文准确、通顺。", R"(["通用"])", false},
};

// Does nothing when no admin phone is configured. Otherwise it creates the account or promotes an
// existing one. An account that already passes is_admin, "superadmin" included, keeps its role.
// The password is rehashed only when it fails to verify. A new account has an empty hash, which
// verify_password rejects because it contains no '$', so it always receives one. An unchanged
// password is not given a fresh salt on each start.
void seed_admin(const Settings& settings, UserStore& users) {
  if (settings.admin_phone.empty()) return;
  auto admin = users.find_by_phone(settings.admin_phone);
  if (!admin) {
    User u;
    u.name = "管理员";
    u.phone = settings.admin_phone;
    u.email = settings.admin_email;
    u.role = "admin";
    admin = users.create(u);
    std::cerr << "seed: administrator account created for the configured phone\n";
  } else if (!admin->is_admin()) {
    users.set_role(admin->id, "admin");
  }
  if (!settings.admin_password.empty() && !crypto::verify_password(settings.admin_password, admin->password_hash))
    users.set_password_hash(admin->id, crypto::hash_password(settings.admin_password));
}

void seed_catalogue(AgentStore& agents) {
  for (const auto& seed : kAgents) {
    Application app;
    // The key is "app-" followed by 32 hex characters, from 16 random bytes.
    app.api_key = "app-" + crypto::random_hex(16);
    app.name = seed.name;
    app.desc = seed.desc;
    app.prologue = seed.prologue;
    app.system_prompt = seed.system_prompt;
    // The returned application carries the id the store assigned, and the agent below needs that
    // id for `app_id`. The application must therefore be created first.
    app = agents.create_application(app);
    Agent agent;
    agent.user_id = "system";
    agent.app_id = app.id;
    agent.name = seed.name;
    agent.desc = seed.desc;
    agent.prologue = seed.prologue;
    agent.system_prompt = seed.system_prompt;
    agent.developer = "Nuvaro";
    agent.tag = seed.tags;
    agent.predefined = seed.predefined;
    agents.create_agent(agent);
  }
  // These are upserts, keyed as the store defines it.
  agents.upsert_type({"writing", "写作助手", R"({"style": "formal", "language": "zh-CN"})"});
  agents.upsert_type({"translate", "翻译助手", R"({"source": "auto", "target": "en"})"});
  agents.upsert_type({"summary", "摘要助手", R"({"max_length": 300})"});
}

void seed_samples(SampleStore& samples) {
  const int64_t base = now_seconds();
  struct Row {
    const char* name;
    const char* category;
    const char* industry;
    const char* abstract;
    const char* content;
    const char* placeholders;
  };
  const Row rows[] = {
      {"租赁合同", "contract", "realEstate", "房屋租赁合同模板",
       "请起草一份房屋租赁合同，出租方为{{出租方}}，承租方为{{承租方}}，租期{{租期}}。",
       R"([{"name":"出租方","prompt":"出租方姓名"},{"name":"承租方","prompt":"承租方姓名"},{"name":"租期","prompt":"例如一年"}])"},
      {"催款函", "letter", "allIndustries", "礼貌而明确的催款信",
       "请写一封催款函，致{{客户名称}}，欠款金额{{金额}}元，请于{{日期}}前付清。",
       R"([{"name":"客户名称","prompt":"对方公司名称"},{"name":"金额","prompt":"欠款金额"},{"name":"日期","prompt":"付款截止日"}])"},
      {"起诉状", "legalInstrument", "allIndustries", "民事起诉状结构",
       "请按民事起诉状格式整理以下事实：{{事实与理由}}。", R"([{"name":"事实与理由","prompt":"简述案情"}])"},
      {"会议纪要", "other", "allIndustries", "把要点整理成纪要",
       "请把以下会议记录整理成会议纪要，列出决定和待办：{{会议记录}}。",
       R"([{"name":"会议记录","prompt":"粘贴会议记录"}])"},
  };
  // The creation times step back one second per row from `base`: 1000, 999, 998 and 997 when
  // `base` is 1000. Because search() sorts newest first, the samples appear in the order listed
  // here.
  int offset = 0;
  for (const auto& row : rows) {
    Sample s;
    s.name = row.name;
    s.category = row.category;
    s.industry = row.industry;
    s.abstract = row.abstract;
    s.content = row.content;
    s.placeholders = row.placeholders;
    s.tag = R"(["示例"])";
    s.created_at = base - offset++;
    samples.create(s);
  }
}

}  // namespace

void seed(const Settings& settings, Db& db, UserStore& users, AgentStore& agents, SampleStore& samples) {
  auto guard = db.lock();
  // The fallback is "", so a database with no such setting yet counts as not seeded.
  if (users.setting("seed.done", "") != "1") {
    // One transaction: a start interrupted here leaves no half-seeded catalogue behind.
    Transaction tx(db);
    seed_catalogue(agents);
    seed_samples(samples);
    users.set_setting("seed.done", "1");
    tx.commit();
  }
  // This call sits outside the transaction and runs on every start, so changes to the admin
  // settings take effect without seeding again.
  seed_admin(settings, users);
}

}  // namespace veltra::store
