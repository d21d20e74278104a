/*
 * Thin wrappers over OpenSSL for random bytes, lowercase hex, SHA-256 and PBKDF2-HMAC-SHA256
 * password hashing. A password hash is a self-describing string that carries its own iteration
 * count and salt, so verify_password re-derives it with the stored parameters. It then compares
 * the result in constant time. Each OpenSSL failure becomes a std::runtime_error.
 */
#include "util/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace veltra::crypto {
namespace {

// Changing this affects only new hashes, because verification reads the count from each stored
// string.
constexpr int kPbkdf2Iterations = 120000;

std::string to_hex(const unsigned char* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 0xf];
  }
  return out;
}

std::vector<unsigned char> random_bytes(size_t count) {
  std::vector<unsigned char> out(count);
  if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) throw std::runtime_error("RAND_bytes failed");
  return out;
}

// The salt's hex text is used as the salt bytes as it is, without decoding. The output is 32
// bytes, which is 64 hex characters.
std::string pbkdf2(std::string_view password, std::string_view salt_hex, int iterations) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt_hex.data()),
                        static_cast<int>(salt_hex.size()), iterations, EVP_sha256(), sizeof out,
                        out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return to_hex(out, sizeof out);
}

}  // namespace

std::string random_hex(size_t bytes) {
  auto data = random_bytes(bytes);
  return to_hex(data.data(), data.size());
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return to_hex(digest, size);
}

std::string random_digits(size_t count) {
  std::string out;
  while (out.size() < count) {
    // Rejection sampling keeps every digit equally likely.
    for (unsigned char byte : random_bytes(count * 2)) {
      // 250 is 25 × 10, so bytes 0–249 give each digit exactly 25 ways to appear. Bytes 250–255
      // are dropped, and the outer loop draws more if too few survive. A count of 0 returns "" at
      // once.
      if (byte >= 250) continue;
      out.push_back(static_cast<char>('0' + byte % 10));
      if (out.size() == count) break;
    }
  }
  return out;
}

std::string hash_password(std::string_view password) {
  std::string salt = random_hex(16);
  return "pbkdf2_sha256$" + std::to_string(kPbkdf2Iterations) + "$" + salt + "$" +
         pbkdf2(password, salt, kPbkdf2Iterations);
}

bool verify_password(std::string_view password, std::string_view stored) {
  // For example, "pbkdf2_sha256$120000$<salt>$<hash>" splits at its three '$'. A stored string
  // with fewer, including an empty one, returns false.
  auto first = stored.find('$');
  auto second = stored.find('$', first + 1);
  auto third = stored.find('$', second + 1);
  if (first == std::string_view::npos || second == std::string_view::npos ||
      third == std::string_view::npos || stored.substr(0, first) != "pbkdf2_sha256")
    return false;
  int iterations = 0;
  try {
    // A non-numeric count makes stoi throw, and that is reported as a failed check.
    iterations = std::stoi(std::string(stored.substr(first + 1, second - first - 1)));
  } catch (...) {
    return false;
  }
  if (iterations <= 0) return false;
  auto salt = stored.substr(second + 1, third - second - 1);
  return constant_time_equal(pbkdf2(password, salt, iterations), stored.substr(third + 1));
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Only the lengths are compared openly. The contents are compared in constant time.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace veltra::crypto
