/*
 * Plays short sounds through SDL_mixer and shows a stage's image in an SDL window. The run method
 * sleeps until an event arrives or the next frame is due, passes events through handle to the
 * stage or the native text field, then steps the loop and the stage and presents if needed. The
 * flags quit_, suspended_, mouseDown_ and exposed_ carry what one event set to later events and
 * frames. Presenting needs the renderer and texture that a successful constructor leaves behind,
 * so run checks ok() first.
 */
#include "platform/window/window.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace plat {

// ---- Sound

SdlSound::SdlSound() {
  // A failure here leaves open_ false, which load, play and the destructor all check.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // At most 16 sounds play at once; play takes the first free channel, and a sound that finds none
  // is dropped.
  Mix_AllocateChannels(16);
  open_ = true;
}

SdlSound::~SdlSound() {
  if (!open_) return;
  // Playback stops first, and the chunks are freed while the mixer is still open.
  Mix_HaltChannel(-1);
  for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The name is ignored and the path text is the key, so one file loaded under two names is decoded
// once and keeps one id. Ids start at 1, which leaves 0 to mean failure. Failures are not
// remembered, so a later call tries again.
SoundId SdlSound::load(const std::string&, const std::filesystem::path& path) {
  if (!open_) return 0;
  auto key = path.string();
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());  // decodes MP3 as well
  if (!chunk) return 0;
  SoundId id = next_++;
  chunks_[id] = chunk;
  byPath_[key] = id;
  return id;
}

void SdlSound::play(SoundId id) {
  auto it = chunks_.find(id);
  if (open_ && it != chunks_.end()) Mix_PlayChannel(-1, it->second, 0);
}

// ---- Window

Window::Window(Stage& stage, const std::string& title, Native* native) : stage_(&stage), native_(native) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // SDL reads this hint when a texture is created, so it has to come before SDL_CreateTexture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  const int pw = stage.pixelWidth(), ph = stage.pixelHeight();
  // The phone's shape, scaled to fit the desktop.
  SDL_Rect usable{0, 0, pw, ph};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, pw, ph};
  // The cap of 1.0 means the image is never enlarged. A 900x1800 stage on a usable 1600x1000 gives
  // min(1.0, 1.6, 0.5), so the window is 450x900.
  double scale = std::min({1.0, 0.9 * usable.w / pw, 0.9 * usable.h / ph});
  int ww = std::max(1, static_cast<int>(pw * scale)), wh = std::max(1, static_cast<int>(ph * scale));
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // present copies the stage's pixels in unconverted, so size and pixel format must match the
  // stage's.
  if (renderer_) texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  if (!renderer_ || !texture_) {
    // The message is read before the cleanup calls, which could replace it. Clearing window_ makes
    // ok() false and keeps the destructor from destroying it twice.
    error_ = SDL_GetError();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    return;
  }
  SDL_StartTextInput();  // text events for the native text field
  // Letterboxed, and mouse positions arrive in the image's pixels.
  SDL_RenderSetLogicalSize(renderer_, pw, ph);
}

Window::~Window() {
  // The texture goes first because destroying a renderer also frees its textures.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Without upload the texture's last content is shown again, which is enough when the window was
// only uncovered or resized.
void Window::present(bool upload) {
  if (upload) {
    Renderer& r = stage_->renderer();
    SDL_UpdateTexture(texture_, nullptr, r.pixels(), r.stride());
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  ++presents_;
}

void Window::handle(const SDL_Event& e) {
  const double toContent = stage_->contentWidth() / stage_->pixelWidth();
  switch (e.type) {
    case SDL_QUIT:
      stage_->appEvent(AppEvent::Exit);
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        stage_->touch(TouchPhase::Began, e.button.x * toContent, e.button.y * toContent);
      }
      break;
    case SDL_MOUSEMOTION:
      // Moves and releases count only after a press that was reported, so the stage gets no Ended
      // after a Cancelled.
      if (mouseDown_) stage_->touch(TouchPhase::Moved, e.motion.x * toContent, e.motion.y * toContent);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        stage_->touch(TouchPhase::Ended, e.button.x * toContent, e.button.y * toContent);
      }
      break;
    case SDL_TEXTINPUT:
      if (native_ && native_->wantsKeyboard()) native_->typeText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The text field gets the key first; otherwise Backspace would both delete a character and
      // act as the back key.
      if (typing(e)) break;
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
           e.key.keysym.sym == SDLK_BACKSPACE) && !e.key.repeat)
        stage_->key("back", e.type == SDL_KEYDOWN);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (mouseDown_) {
            mouseDown_ = false;
            stage_->touch(TouchPhase::Cancelled, 0, 0);
          }
          // The flag makes Suspend and Resume alternate even if SDL repeats a focus event.
          if (!suspended_) {
            suspended_ = true;
            stage_->appEvent(AppEvent::Suspend);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (suspended_) {
            suspended_ = false;
            stage_->appEvent(AppEvent::Resume);
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          exposed_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Releases of Backspace and Return are swallowed too, so the stage sees no half of a key press.
// Escape is not taken and stays the back key while typing.
bool Window::typing(const SDL_Event& e) {
  if (!native_ || !native_->wantsKeyboard()) return false;
  const SDL_Keycode sym = e.key.keysym.sym;
  const bool down = e.type == SDL_KEYDOWN;
  if (sym == SDLK_BACKSPACE) {
    if (down) native_->backspace();  // held down, it repeats
    return true;
  }
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    if (down && !e.key.repeat) native_->submit();
    return true;
  }
  return false;
}

int Window::run(int maxFrames) {
  if (!ok()) return 1;
  Loop& loop = stage_->loop();
  Uint64 next = SDL_GetTicks64();
  int frames = 0;
  while (!quit_ && !stage_->quitRequested() && !loop.quitting()) {
    Uint64 now = SDL_GetTicks64();
    int wait = next > now ? static_cast<int>(next - now) : 0;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
      loop.runReady();
    }
    now = SDL_GetTicks64();
    // An event can end the wait early; it has been handled by now, but the frame still waits for
    // its time.
    if (now < next) continue;
    // One frame: due timers and I/O, transitions, and a redraw only when something changed.
    loop.runReady();
    loop.pollSources(0);
    stage_->frame();
    bool drawn = stage_->redraw();
    // The first present uploads even if nothing was redrawn, since the texture has no content yet.
    if (drawn || exposed_) present(drawn || presents_ == 0);
    exposed_ = false;
    next += kFrameMs;
    // Missed frames are skipped, not made up in a burst: with next at 1000 and now at 1100, next
    // becomes 1033 and then 1133.
    if (next < now) next = now + kFrameMs;
    if (maxFrames >= 0 && ++frames >= maxFrames) break;
  }
  return 0;
}

}  // namespace plat
