#pragma once
// The game opened on a play screen, with helpers that play it through the keyboard as a player
// would: keys tapped by name, the check button and the lamp pressed, the clock advanced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/board/syls_holder.hpp"
#include "core/model/puzzle_list.hpp"
#include "scenes/play_screen_base.hpp"
#include "scenes/scene_puzzle.hpp"
#include "support/game_fixture.hpp"

namespace testing_support {

struct PlayFixture : GameFixture {
  // A story list of these records in place of the shipped one.
  void useList(const core::PuzzleList& list) {
    auto path = dir.path() / "story.txt";
    ASSERT_TRUE(plat::Files::writeFileAtomic(path, core::printPuzzleList(list)));
    options.puzzlesFile = path;
  }
  // A new installation: an empty documents folder.
  void freshInstall() {
    std::filesystem::remove_all(files.documentsDir());
    std::filesystem::create_directories(files.documentsDir());
  }
  // Progress stored before the app reads the store.
  void presetProgress(const std::string& id, const plat::Json& counts) {
    plat::Json all = plat::Json::object();
    if (auto text = files.readDoc("puzzles_status_file_1"))
      if (auto j = plat::parseJson(*text); j && j->is_object()) all = *j;
    all[id] = counts;
    files.writeDoc("puzzles_status_file_1", plat::dumpJson(all));
  }
  // The entrance advert of a start with maxSolvedLevelKey 3 or more, closed by the back key.
  void closeAdverts() {
    for (int i = 0; i < 3 && ctx().presenter.covering(); ++i) {
      driver.back();
      driver.advance(100);
    }
  }
  void openPuzzle() {
    start();
    toMenu();
    closeAdverts();
    ctx().scenes.gotoScene(scenes::scene_puzzle::kName, {plat::SceneEffect::SlideRight, 300, {}});
    driver.settle();
    driver.advance(300);
    driver.settle();
  }
  scenes::PlayScreenBase* base() { return dynamic_cast<scenes::PlayScreenBase*>(ctx().scenes.currentScene()); }
  scenes::scene_puzzle* screen() { return dynamic_cast<scenes::scene_puzzle*>(ctx().scenes.currentScene()); }
  core::SylKB* kb() { return base() ? base()->keyboard() : nullptr; }
  const core::ClueRecord& clueOf(int i) { return base()->puzzleObject()->getClues()[static_cast<std::size_t>(i - 1)]; }

  // The name of a key on the keyboard showing this syllable (an exact match first).
  std::string keyFor(const core::Syllable& s) {
    core::SylTile* k = kb()->getTileBySyl(s);
    return k && k->getDisplayObject() ? k->getDisplayObject()->name() : std::string();
  }
  void enter(int clue) {
    for (const auto& s : clueOf(clue).syllables) {
      std::string name = keyFor(s);
      ASSERT_FALSE(name.empty());
      ASSERT_TRUE(driver.tap(name)) << name;
      driver.settle();
    }
    driver.advance(400);
  }
  void check() {
    ASSERT_TRUE(driver.tap("checkOn"));
    driver.settle();
  }
  void answer(int clue) {
    enter(clue);
    check();
    driver.advance(100);
  }
  // Answers every open clue in clue order, the last one finishing the puzzle.
  void solveAll() {
    for (int i : base()->clues()->getRandomUnsolvedClue()) answer(i);
  }
  std::string title() {
    auto* t = dynamic_cast<plat::Text*>(stage.root().findByName("levelNum"));
    return t ? t->text() : std::string();
  }
  bool lampLit() { return kb() && kb()->holder->hintsButton->isOn; }
  // "analytics.sendEvent" lines carrying both texts.
  bool reported(const std::string& a, const std::string& b = "") const {
    for (const auto& l : console.lines())
      if (l.find("analytics.sendEvent") != std::string::npos && l.find(a) != std::string::npos &&
          l.find(b) != std::string::npos)
        return true;
    return false;
  }
  bool crumb(const std::string& text) const {
    for (const auto& l : console.lines())
      if (l == "F: " + text || l.find("\"text\":\"F: " + text + "\"") != std::string::npos) return true;
    return false;
  }
  std::string dialogText(const std::string& name) {
    auto* t = dynamic_cast<plat::Text*>(stage.root().findByName(name));
    return t ? t->text() : std::string("<none>");
  }
  std::string buttonLabel(const std::string& name) {
    auto* b = dynamic_cast<plat::Button*>(stage.root().findByName(name));
    return b ? b->label() : std::string("<none>");
  }
  bool dialogShown() { return ctx().scenes.currentOverlay() && ctx().scenes.currentOverlay()->name() == "generic_overlay"; }
  // Plays of a sound file of "res/sounds/".
  std::size_t plays(const std::string& file) const {
    std::size_t n = 0;
    for (const auto& p : sound.plays())
      if (p.path.find(file) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace testing_support
