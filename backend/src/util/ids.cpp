/*
 * Builds a version-4 UUID from 16 random bytes, laid out in 8-4-4-4-12 groups.
 */
#include "util/ids.hpp"

#include "util/crypto.hpp"

namespace veltra {

std::string new_uuid() {
  std::string hex = crypto::random_hex(16);
  hex[12] = '4';
  static const char variant[] = "89ab";
  // This keeps the low two bits of the random nibble, so the variant digit is always 8, 9, a or b.
  hex[16] = variant[(hex[16] >= 'a' ? hex[16] - 'a' + 10 : hex[16] - '0') & 3];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
         "-" + hex.substr(20);
}

}  // namespace veltra
