#pragma once
// Sound effects. The window plays them through SDL2_mixer; the headless backend records them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/loop.hpp"

namespace plat {

using SoundId = std::uint64_t;

class Sound {
 public:
  virtual ~Sound() = default;
  // name: how the game named it (a path under the resources); path: the file. 0 when it cannot load.
  virtual SoundId load(const std::string& name, const std::filesystem::path& path) = 0;
  virtual void play(SoundId id) = 0;
  // Ambient: mixes with other apps' sound and follows the silent switch.
  virtual void setAmbient(bool on) = 0;
  virtual bool ambient() const = 0;
};

// Headless: remembers every play with the loop's time.
class RecordingSound : public Sound {
 public:
  struct Play {
    std::string name;
    std::string path;
    std::int64_t timeMs;
  };
  explicit RecordingSound(Loop& loop) : loop_(&loop) {}
  SoundId load(const std::string& name, const std::filesystem::path& path) override;
  void play(SoundId id) override;
  void setAmbient(bool on) override { ambient_ = on; }
  bool ambient() const override { return ambient_; }

  const std::vector<Play>& plays() const { return plays_; }
  void clear() { plays_.clear(); }
  // Names played, in order.
  std::vector<std::string> names() const;

 private:
  struct Loaded {
    std::string name, path;
  };
  Loop* loop_;
  std::vector<Loaded> loaded_;
  std::vector<Play> plays_;
  bool ambient_ = false;
};

}  // namespace plat
