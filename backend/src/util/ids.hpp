#pragma once
#include <string>

namespace veltra {
// Random version-4 UUID text.
std::string new_uuid();
}  // namespace veltra
