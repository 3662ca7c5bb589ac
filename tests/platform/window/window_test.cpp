// Smoke test of the SDL window; skipped without a display (run it under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"
#include "platform/display/native.hpp"
#include "platform/display/stage.hpp"
#include "platform/window/window.hpp"
#include "support/temp_dir.hpp"

namespace {
using namespace plat;

// A small real-clock stage; the tests skip without a display.
struct WindowTest : ::testing::Test {
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  }
#if defined(__SANITIZE_ADDRESS__)
  // The X11, D-Bus and GL libraries keep allocations for the process's life.
  __lsan::ScopedDisabler systemLibraries;
#endif
  // Members are built in this order and destroyed in reverse: the directory exists before Files
  // takes paths in it and outlives it, and the stage goes before the loop, files, sound and bus it
  // was given.
  testing_support::TempDir tmp;
  Loop loop{Loop::Mode::Real};
  Files files{tmp.path() / "docs", tmp.path()};
  RecordingSound sound{loop};
  EventBus bus;
  Stage stage{loop, files, sound, bus, 270, 480};
};

TEST_F(WindowTest, OpensRedrawsOnlyOnChangeAndMapsKeysAndClose) {
  auto* r = stage.root().add<Rect>(200, 200);
  r->setPosition(400, 400);
  Window window(stage, "test");
  ASSERT_TRUE(window.ok()) << window.error();

  window.run(5);
  // The redraw count is cumulative, so one change below takes it from 1 to 2, however many turns
  // the window runs.
  EXPECT_EQ(stage.redraws(), 1);  // nothing changed after the first frame
  EXPECT_GE(window.presents(), 1);

  r->setX(300);
  window.run(2);
  EXPECT_EQ(stage.redraws(), 2);

  std::vector<std::string> log;
  // The returned subscriptions are kept in locals so that both listeners stay registered until the
  // test ends.
  auto keys = bus.listen("key", [&](const Json& e) { log.push_back(e["phase"].get<std::string>()); });
  auto sys = bus.listen("system", [&](const Json& e) { log.push_back(e["type"].get<std::string>()); });
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  }
  // Queued after both key events, so the exit entry must come last in the log.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(window.run(100), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "applicationExit"}));
}

// SDL_PushEvent copies the event into its queue, so the local one may go out of scope at once.
void pushKey(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

TEST_F(WindowTest, KeyboardGoesToTheFocusedTextFieldAndOtherwiseBackspaceIsTheBackKey) {
  Console console(false);
  BuildConfig config;
  Native native(stage, console, config);
  TextField* field = native.newTextField(stage.root(), 400, 400, 500, 80);
  std::vector<std::string> log;
  // Field events and bus keys share one log, so the expected list also proves that no key event
  // reached the bus while the field had focus.
  field->listener = [&](const TextFieldEvent& e) { log.push_back(e.phase + ":" + e.text); };
  auto keys = bus.listen("key", [&](const Json& e) { log.push_back("key " + e["phase"].get<std::string>()); });
  Window window(stage, "test", &native);
  ASSERT_TRUE(window.ok()) << window.error();
  native.setKeyboardFocus(field);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text member is a fixed char array, so the copy is bounded by its size. The four Arabic
  // letters take 8 bytes of UTF-8 plus the terminator.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "سلام");
  SDL_PushEvent(&text);
  // One Backspace must remove a whole two-byte letter, not one byte: four letters become three.
  pushKey(SDLK_BACKSPACE);
  pushKey(SDLK_BACKSPACE, SDL_KEYUP);
  pushKey(SDLK_RETURN);
  window.run(10);
  EXPECT_EQ(field->text(), "سلا");
  EXPECT_EQ(log, (std::vector<std::string>{"began:", "editing:سلام", "editing:سلا", "submitted:سلا"}));

  // Without a focused field, typing goes nowhere and Backspace is the back key again.
  log.clear();
  // The log was cleared before the focus is dropped, so the ended event is counted in this half,
  // ahead of the keys.
  native.setKeyboardFocus(nullptr);
  loop.runReady();
  // The same text event is sent again; the field must still hold its three letters afterwards.
  SDL_PushEvent(&text);
  pushKey(SDLK_BACKSPACE);
  pushKey(SDLK_BACKSPACE, SDL_KEYUP);
  window.run(10);
  EXPECT_EQ(field->text(), "سلا");
  EXPECT_EQ(log, (std::vector<std::string>{"ended:سلا", "key down", "key up"}));
}

}  // namespace
