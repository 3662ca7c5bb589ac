#pragma once
// What the fuzz targets share: the input as text, its split into two texts, and a scratch
// documents folder for readers that load files.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The bytes before the first NUL and those after it (empty when there is none).
inline std::pair<std::string_view, std::string_view> split(std::string_view all) {
  auto nul = all.find('\0');
  if (nul == std::string_view::npos) return {all, {}};
  return {all.substr(0, nul), all.substr(nul + 1)};
}

// One folder per process, emptied before each input and removed at exit. It lies under
// $SC_FUZZ_SCRATCH when set (the runner's own folder), else in memory when /dev/shm is there.
class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    const char* given = std::getenv("SC_FUZZ_SCRATCH");
    std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                 : std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    dir_ = base / ("sc_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // The folder, emptied.
  const std::filesystem::path& fresh() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) std::filesystem::remove_all(e.path(), ec);
    return dir_;
  }

 private:
  std::filesystem::path dir_;
};

inline Scratch& scratch() {
  static Scratch s;
  return s;
}

// What a reader is given: the emptied scratch folder as documents and resources, a quiet console
// and a simulated clock at a fixed moment.
struct World {
  const std::filesystem::path& dir = scratch().fresh();
  plat::Files files{dir, dir};
  plat::Console console{false};
  plat::Loop loop;
  World() { loop.setWallSeconds(1.7e9); }
};

}  // namespace fuzz
