#pragma once
// Hashing and randomness for tokens, codes and passwords (OpenSSL underneath).
#include <string>
#include <string_view>

namespace veltra::crypto {

std::string random_hex(size_t bytes);
std::string sha256_hex(std::string_view data);
// Uniform six-digit code, leading zeros kept.
std::string random_digits(size_t count);

// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>"
std::string hash_password(std::string_view password);
bool verify_password(std::string_view password, std::string_view stored);

bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace veltra::crypto
