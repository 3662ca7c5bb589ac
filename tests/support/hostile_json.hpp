#pragma once
// Hostile JSON texts for the readers' tests.
#include <string>

namespace testing_support {

// Deep enough to overflow the stack of any reader that recurses per level; fewer levels under
// the sanitizers, whose frames are larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kDeepLevels = 10000;
#else
inline constexpr int kDeepLevels = 100000;
#endif

// inner wrapped in levels arrays: "[[[1]]]".
inline std::string deepJson(int levels = kDeepLevels, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

}  // namespace testing_support
