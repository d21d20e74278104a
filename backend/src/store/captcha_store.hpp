#pragma once
#include <optional>
#include <string>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

// Slide-check tokens and one-time sign-in codes; both are kept only as hashes.
class CaptchaStore {
public:
  explicit CaptchaStore(Db& db) : db_(db) {}

  std::string issue_slide_token(const std::string& phone, int64_t lifetime_seconds);
  // Marks the token used; false when unknown, expired, used or issued for another phone.
  bool consume_slide_token(const std::string& token, const std::string& phone);

  Captcha create(const std::string& phone, const std::string& code, int64_t lifetime_seconds);
  std::optional<Captcha> find(const std::string& id);
  std::optional<Captcha> latest_for_phone(const std::string& phone);
  // The newest code that can still be used, if any.
  std::optional<Captcha> unused_for_phone(const std::string& phone);
  void record_attempt(const std::string& id);
  void mark_used(const std::string& id);

  static std::string hash_code(const std::string& captcha_id, const std::string& code);

private:
  Db& db_;
};

}  // namespace veltra::store
