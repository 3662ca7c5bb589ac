/*
 * Gives the board tests a common fixture. build() turns a puzzle record into a puzzle, a keyboard
 * and a clue area on the stage, and the helpers then press keys at their screen positions, as a
 * finger would. puz, kb and area are null until build() has run, so the helpers that use the
 * keyboard need it first. Progress saved in the store before build() shows on the new board.
 */
#pragma once
// A play-screen-sized board on the headless stage: header 0.07, clue area 0.45, keyboard 0.38 of
// the content height, with a simulated clock, recorded sounds and breadcrumbs on the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "comm/base/analytics.hpp"
#include "comm/base/device.hpp"
#include "core/board/board_context.hpp"
#include "core/board/clues_area.hpp"
#include "core/board/syl_kb.hpp"
#include "platform/display/headless.hpp"
#include "support/headless_stage.hpp"
#include "support/sample_puzzles.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

inline comm::DeviceProfile simulatorProfile() {
  auto p = comm::desktopProfile();
  p.simulator = true;
  return p;
}

struct BoardFixture : HeadlessStage {
  // The base class, with its stage, files and console, is built before these members, and they
  // follow in order of need: fab takes dev, sounds takes settings, and ctx takes fab, random and
  // sounds.
  comm::device dev{simulatorProfile(), console};
  comm::fabric fab{dev, console, nullptr};
  plat::BuildConfig config{};
  core::app_settings settings{files, console, config, {}};
  core::Sounds sounds{stage, settings};
  // A fixed seed makes the random choices repeat from run to run.
  plat::Random random{7};
  core::BoardContext ctx{stage, console, fab, random, sounds};
  core::PuzzleProgressStore progress{files, console};

  double W = stage.contentWidth();
  double H = stage.contentHeight();
  double headerH = 0.07 * H, cluesAreaH = 0.45 * H, kbH = 0.38 * H;

  core::PuzzleRecord record;
  std::unique_ptr<core::puzzle> puz;
  core::SylKB* kb = nullptr;
  core::CluesArea* area = nullptr;

  void build(core::PuzzleRecord rec) {
    // The puzzle is built from the member, so keyFor() and the tests read the same clues as the
    // board.
    record = std::move(rec);
    puz = std::make_unique<core::puzzle>(record, progress, console);
    auto* bg = stage.root().add<plat::Rect>(W, H);
    bg->setPosition(W / 2, H / 2);
    bg->setFillColor(core::toColor(core::Theme::colorPuzzleSceneBG));
    kb = core::SylKB::create(stage.root(), ctx, W, kbH, *puz);
    ASSERT_NE(kb, nullptr);
    // Positions are centres: 0.07 + 0.45 + 0.38 / 2 puts the keyboard at 0.71 of the height. The
    // three parts add up to 0.90 and leave the lowest tenth free.
    kb->setPosition(W / 2, headerH + cluesAreaH + kbH / 2);
    area = stage.root().add<core::CluesArea>(ctx, W / 2, headerH + cluesAreaH / 2, W / 3, cluesAreaH / 2, 2, 3, *puz);
    driver.settle();
  }

  // Taps the centre of a key as it stands now.
  void tapKey(const core::SylTile* key) {
    auto b = key->getDisplayObject()->contentBounds();
    driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // clue and j count from 1, the vectors from 0.
  core::SylTile* keyFor(int clue, int j) const {
    return kb->getTileBySyl(record.clues[static_cast<std::size_t>(clue - 1)].syllables[static_cast<std::size_t>(j - 1)]);
  }
  // Taps the clue's syllables in their order, looking up each key just before its tap.
  void enterClue(int clue) {
    for (std::size_t j = 1; j <= record.clues[static_cast<std::size_t>(clue - 1)].syllables.size(); ++j) {
      auto* key = keyFor(clue, static_cast<int>(j));
      ASSERT_NE(key, nullptr);
      tapKey(key);
    }
  }
  bool tapCheck() { return driver.tap("checkOn"); }
  double checkAlpha() const { return kb->holder->check->checkOn->alpha(); }
  // Counts the click sounds played so far; other sounds are left out.
  int taps() const {
    int n = 0;
    for (const auto& name : sound.names()) n += name == "res/sounds/click.mp3";
    return n;
  }
  static std::filesystem::path shotDir() {
    // Beside the test program, whatever directory the test runs in.
    auto d = std::filesystem::canonical("/proc/self/exe").parent_path() / "board_screens";
    std::filesystem::create_directories(d);
    return d;
  }
};

}  // namespace testing_support
