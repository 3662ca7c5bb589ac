#pragma once
// A small project folder for the tool's commands: a clue bank, an empty whitelist, a story list of
// one record and a daily list of one record, all written under a temporary folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/model/puzzle_list.hpp"
#include "support/sample_puzzles.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

struct FixtureProject {
  TempDir dir;
  core::PuzzleList story{sample16("id_tut1")};
  core::PuzzleList daily{sample20("id_1")};

  // Ten answers of one letter repeated 3 to 12 times: whatever the generator picks, the pool of
  // syllables spells each answer in several ways.
  static std::string ambiguousBank() {
    std::string text;
    for (int n = 3; n <= 12; ++n) {
      text += "كلمة " + std::to_string(n) + "\t";
      for (int i = 0; i < n; ++i) text += "ا";
      text += "\n";
    }
    return text;
  }

  FixtureProject() { write(ambiguousBank()); }

  std::filesystem::path root() const { return dir.path(); }
  void write(const std::string& bank) const {
    std::filesystem::create_directories(root() / "banks");
    std::filesystem::create_directories(root() / "data");
    std::filesystem::create_directories(root() / "maker");
    std::ofstream(root() / "banks/clues_raw.tsv", std::ios::binary) << bank;
    std::ofstream(root() / "banks/whitelist.tsv", std::ios::binary) << "";
    writeLists();
  }
  void writeLists() const {
    std::ofstream(root() / "data/puzzles.txt", std::ios::binary) << core::printPuzzleList(story);
    std::ofstream(root() / "maker/daily_puzzles.txt", std::ios::binary) << core::printPuzzleList(daily);
  }
};

}  // namespace testing_support
