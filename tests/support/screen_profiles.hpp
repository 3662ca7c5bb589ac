#pragma once
// The screens every screen is looked at on: a phone, a tall phone and a tablet, and the folder
// beside the test program that their screenshots go to.
#include <filesystem>

namespace testing_support {

struct ScreenProfile {
  const char* name;
  int w, h;
  const char* model;
};

inline constexpr ScreenProfile kScreenProfiles[] = {
    {"1080x1920", 1080, 1920, "Pixel 3"}, {"1080x2400", 1080, 2400, "Pixel 7"}, {"1536x2048", 1536, 2048, "iPad6,11"}};

// `folder` beside the test program, whatever directory the test runs in; made if missing.
inline std::filesystem::path screenshotDir(const char* folder) {
  auto d = std::filesystem::canonical("/proc/self/exe").parent_path() / folder;
  std::filesystem::create_directories(d);
  return d;
}

}  // namespace testing_support
