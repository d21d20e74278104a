/*
 * Serves /api/config, which the client reads at startup for the product name, logo, default model,
 * prompt suggestions and feature flags. Most values come from users.setting with built-in
 * fallbacks. The two boolean flags are true only when the stored setting text is exactly "true".
 */
#include "http/common.hpp"
#include "http/routes.hpp"

namespace veltra::http {

void register_config_routes(httplib::Server& server, Services& services) {
  // No credential: the client reads this before it knows whether it has a session.
  server.Get("/api/config", [&services](const httplib::Request&, httplib::Response& res) {
    auto& users = services.users;
    // The configured public address, used to build the absolute default logo URL.
    const std::string base = services.settings.public_url;
    // Fixed suggestions. Each "title" is a two-element array holding a heading and a subheading,
    // and "content" is the full prompt sent on selection.
    json suggestions = json::array({
        {{"title", {"帮我写一封邮件", "向客户说明交付时间的调整"}},
         {"content", "帮我写一封邮件，向客户说明交付时间从下周一调整到下周三，语气礼貌、简洁。"}},
        {{"title", {"解释一个概念", "用通俗的话讲讲什么是向量数据库"}},
         {"content", "用通俗的话解释什么是向量数据库，并举一个实际用途的例子。"}},
        {{"title", {"写一段代码", "Python 统计文本中的词频"}},
         {"content", "写一段 Python 代码，统计一段文本中出现次数最多的 10 个词。"}},
    });
    // "version" and "auth" are constants; only the settings lookups can change between calls.
    send_json(res, 200,
              {{"status", true},
               {"name", users.setting("config.name", "Nuvaro")},
               {"version", "0.1.0"},
               {"logo",
                {{"name", users.setting("config.logo.name", "Nuvaro")},
                 {"url", users.setting("config.logo.url", base + "/static/favicon.png")}}},
               {"default_models", users.setting("config.default_models", "qwen2.5-instruct-32b")},
               {"default_prompt_suggestions", suggestions},
               {"images", users.setting("config.images", "true") == "true"},
               {"auth", true},
               {"enable_signup", users.setting("signup.enabled", "true") == "true"}});
  });
}

}  // namespace veltra::http
