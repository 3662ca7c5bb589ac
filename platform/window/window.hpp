#pragma once
// The window backend: SDL2 shows the stage's image in a phone-shaped window (scaled to fit the
// desktop, letterboxed when resized) at 30 frames a second, redrawing only when something changed.
// The mouse is the finger; Escape and Backspace are the back key; losing and regaining focus are
// suspend and resume; closing the window is exit. Sound goes through SDL2_mixer. While a native
// text field has the keyboard, typed text goes to it, Backspace deletes and Return submits.
#include <map>
#include <memory>
#include <string>

#include "platform/display/native.hpp"
#include "platform/display/sound.hpp"
#include "platform/display/stage.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct Mix_Chunk;
union SDL_Event;

namespace plat {

// MP3 and WAV effects. Without an audio device it stays silent.
class SdlSound : public Sound {
 public:
  SdlSound();
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  bool available() const { return open_; }
  SoundId load(const std::string& name, const std::filesystem::path& path) override;
  void play(SoundId id) override;
  void setAmbient(bool on) override { ambient_ = on; }
  bool ambient() const override { return ambient_; }

 private:
  bool open_ = false;
  bool ambient_ = false;
  std::map<SoundId, Mix_Chunk*> chunks_;
  std::map<std::string, SoundId> byPath_;
  SoundId next_ = 1;
};

class Window {
 public:
  static constexpr int kFrameMs = 1000 / 30;

  // native (may be null) takes the keyboard while one of its text fields has focus.
  Window(Stage& stage, const std::string& title, Native* native = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  // Runs until the window closes or the stage asks to quit; at most maxFrames frames when given.
  int run(int maxFrames = -1);
  int presents() const { return presents_; }

 private:
  void handle(const SDL_Event& e);
  // True when the key went to a text field.
  bool typing(const SDL_Event& e);
  void present(bool upload);

  Stage* stage_;
  Native* native_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string error_;
  bool quit_ = false;
  bool mouseDown_ = false;
  bool suspended_ = false;
  bool exposed_ = true;
  int presents_ = 0;
};

}  // namespace plat
