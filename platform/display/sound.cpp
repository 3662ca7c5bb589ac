#include "platform/display/sound.hpp"

namespace plat {

// Files need not exist here: tests check what the game asked to play.
SoundId RecordingSound::load(const std::string& name, const std::filesystem::path& path) {
  loaded_.push_back({name, path.string()});
  return loaded_.size();
}

void RecordingSound::play(SoundId id) {
  if (id == 0 || id > loaded_.size()) return;
  const Loaded& l = loaded_[id - 1];
  plays_.push_back({l.name, l.path, loop_->nowMs()});
}

std::vector<std::string> RecordingSound::names() const {
  std::vector<std::string> out;
  for (auto& p : plays_) out.push_back(p.name);
  return out;
}

}  // namespace plat
