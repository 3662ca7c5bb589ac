// The content the game and the tool ship: the bank loads, every listed puzzle keeps the record
// rules and spells each answer one way only, no clue gives away another answer of its puzzle, no
// answer or clue text comes back in another listed puzzle, and every listed clue stands in the
// bank, so the generator never picks a used clue again. The editing rules of content_rules.hpp
// hold over the lists, and a record cut again keeps the progress a player saved on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "banks/clues_raw.hpp"
#include "content_rules.hpp"
#include "comm/base/zelkor_encode.hpp"
#include "core/model/puzzle.hpp"
#include "core/model/puzzle_list.hpp"
#include "maker/maker_dividability.hpp"
#include "platform/base/files.hpp"
#include "support/temp_dir.hpp"

namespace {
const std::filesystem::path kRoot = SC_SOURCE_DIR;

core::PuzzleList load(const char* rel) {
  auto list = core::loadPuzzleList(kRoot / rel);
  EXPECT_TRUE(list) << list.error;
  return list ? *list.value : core::PuzzleList{};
}

using content_rules::answerForms;
using content_rules::kArticle;
using content_rules::startsWithArticle;

// An answer as the lists compare them: spaces and a leading article dropped.
std::string bareAnswer(const banks::LetterArray& answer) {
  std::string s = banks::joinLetters(banks::withoutSpaces(answer));
  return startsWithArticle(s) && s.size() > kArticle.size() ? s.substr(kArticle.size()) : s;
}

struct Listed {
  std::string list;
  const core::PuzzleRecord* record;
};

std::vector<Listed> everyRecord(const core::PuzzleList& story, const core::PuzzleList& daily) {
  std::vector<Listed> all;
  for (const auto& r : story) all.push_back({"story", &r});
  for (const auto& r : daily) all.push_back({"daily", &r});
  return all;
}
}  // namespace

TEST(ShippedContent, BankLoadsWithoutAStop) {
  plat::Console console(false);
  auto bank = banks::loadBankFiles(console, kRoot / "banks/clues_raw.tsv", kRoot / "banks/whitelist.tsv");
  ASSERT_TRUE(bank) << bank.error;
  EXPECT_FALSE(bank.value->empty());
}

TEST(ShippedContent, ListsKeepTheRulesAndAreUnambiguous) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  ASSERT_FALSE(story.empty());
  EXPECT_EQ(story.front().puzzleId, "id_tut1");
  std::set<std::string> ids;
  plat::Console console(false);
  maker::maker_dividability division(console);
  for (const auto* list : {&story, &daily})
    for (const auto& r : *list) {
      EXPECT_TRUE(ids.insert(r.puzzleId).second) << "id used twice: " << r.puzzleId;
      auto broken = core::checkRecord(r);
      EXPECT_FALSE(broken) << r.puzzleId << ": " << broken.value_or("");
      console.clear();
      division.checkAmbigousPuzzle(r.clues, r.puzzleId);
      for (const auto& line : console.lines()) EXPECT_NE(line.rfind("check error ", 0), 0u) << line;
    }
  for (std::size_t i = 0; i < daily.size(); ++i) EXPECT_EQ(daily[i].puzzleId, "id_" + std::to_string(i + 1));
}

TEST(ShippedContent, TutorialShape) {
  auto story = load("data/puzzles.txt");
  ASSERT_FALSE(story.empty());
  const auto& tut = story.front();
  std::vector<std::size_t> counts;
  for (const auto& c : tut.clues) counts.push_back(c.syllables.size());
  EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3, 2, 2, 4, 2}));
  // The guided clues 3 and 5 share no syllable with any other clue and equal no other answer.
  for (std::size_t guided : {2u, 4u}) {
    auto bare = banks::joinLetters(banks::withoutSpaces(tut.clues[guided].answer));
    for (std::size_t j = 0; j < tut.clues.size(); ++j) {
      if (j == guided) continue;
      EXPECT_NE(bare, banks::joinLetters(banks::withoutSpaces(tut.clues[j].answer)));
      for (const auto& s : tut.clues[guided].syllables)
        for (const auto& t : tut.clues[j].syllables) EXPECT_NE(s, t) << "clue " << guided + 1 << " and " << j + 1;
    }
  }
}

TEST(ShippedContent, EveryListedClueStandsInTheBank) {
  auto pairs = banks::readBankFile(kRoot / "banks/clues_raw.tsv");
  ASSERT_TRUE(pairs) << pairs.error;
  std::set<std::pair<std::string, std::string>> bank;
  for (const auto& p : *pairs.value) bank.insert({banks::trim(p.clue), banks::trim(p.answer)});
  for (const char* rel : {"data/puzzles.txt", "maker/daily_puzzles.txt"})
    for (const auto& r : load(rel))
      for (const auto& c : r.clues)
        EXPECT_TRUE(bank.count({banks::trim(c.text), banks::joinLetters(c.answer)}))
            << rel << " " << r.puzzleId << ": " << c.text;
}

TEST(ShippedContent, DailyFolderMatchesTheDailyList) {
  auto daily = load("maker/daily_puzzles.txt");
  auto stats = plat::parseJson(plat::Files::readFile(kRoot / "daily/stats_dpz.txt").value_or(""));
  ASSERT_TRUE(stats);
  EXPECT_EQ(plat::jget::integer(*stats, "num"), static_cast<std::int64_t>(daily.size()));
  EXPECT_EQ(plat::jget::integer(*stats, "update"), 7);
  for (std::size_t i = 0; i < daily.size(); ++i) {
    auto name = "puzz_" + std::to_string(i + 1) + ".txt";
    auto text = plat::Files::readFile(kRoot / "daily" / name);
    ASSERT_TRUE(text) << name;
    auto clear = comm::dec(*text);
    ASSERT_TRUE(clear) << name;
    auto record = core::recordFromText(*clear);
    ASSERT_TRUE(record) << name << ": " << record.error;
    EXPECT_EQ(*record.value, daily[i]) << name;
  }
}

TEST(ShippedContent, NoClueGivesAwayAnotherAnswerOfItsPuzzle) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  for (const auto& [list, r] : everyRecord(story, daily))
    for (const auto& c : r->clues)
      for (const auto& d : r->clues) {
        if (&c == &d) continue;
        for (const auto& form : answerForms(d.answer))
          EXPECT_EQ(c.text.find(form), std::string::npos)
              << list << " " << r->puzzleId << ": \"" << c.text << "\" holds the answer " << form;
      }
}

TEST(ShippedContent, NoAnswerAndNoClueTextComesBackInTheLists) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  std::map<std::string, std::string> answers, texts;
  for (const auto& [list, r] : everyRecord(story, daily))
    for (const auto& c : r->clues) {
      const std::string at = list + " " + r->puzzleId;
      auto text = texts.emplace(banks::trim(c.text), at);
      EXPECT_TRUE(text.second) << at << ": the clue \"" << c.text << "\" stands in " << text.first->second;
      if (r->puzzleId == "id_tut1") continue;  // the tutorial's answers may come back
      auto answer = answers.emplace(bareAnswer(c.answer), at);
      EXPECT_TRUE(answer.second) << at << ": the answer " << banks::joinLetters(c.answer) << " stands in "
                                 << answer.first->second;
    }
}

// The comparison forms the two checks above rely on: a check that passes everything proves nothing.
TEST(ShippedContent, ListChecksCompareTheFormsAPlayerWouldSee) {
  auto letters = [](const char* s) { return banks::strToArr(s); };
  EXPECT_EQ(bareAnswer(letters("البحر الميت")), "بحرالميت");
  EXPECT_EQ(bareAnswer(letters("أسد")), "أسد");
  // الحزن gives itself away as الحزن and as حزن; الند (two letters left) only as itself.
  auto forms = answerForms(letters("الحزن"));
  EXPECT_EQ(forms, (std::vector<std::string>{"الحزن", "حزن"}));
  EXPECT_EQ(answerForms(letters("الند")).size(), 1u);
}

namespace {
std::string cutText(const core::ClueRecord& c) {
  std::string s;
  for (const auto& syl : c.syllables) s += (s.empty() ? "" : "|") + banks::joinLetters(syl);
  return s;
}
}  // namespace

TEST(ShippedContent, NoCutSplitsTheArticle) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  for (const auto& [list, r] : everyRecord(story, daily))
    for (const auto& c : r->clues)
      EXPECT_FALSE(content_rules::splitsArticle(c.syllables))
          << list << " " << r->puzzleId << ": " << c.text << " = " << cutText(c);
}

// recut_before.txt holds two records as they shipped before their article cuts were mended (one
// story, one daily; the daily one also had a clue replaced in place). Progress is kept per clue
// as a count of syllables, so a player's saved game must come back whole on the records of today.
TEST(ShippedContent, ProgressSavedOnARecordBeforeItWasCutAgainRestores) {
  auto before = load("tests/maker/recut_before.txt");
  ASSERT_EQ(before.size(), 2u);
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  std::map<std::string, const core::PuzzleRecord*> now;
  for (const auto& [list, r] : everyRecord(story, daily)) now[r->puzzleId] = r;
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console(false);
  for (const auto& old : before) {
    ASSERT_TRUE(now.count(old.puzzleId)) << old.puzzleId;
    const auto& shipped = *now[old.puzzleId];
    bool recut = false;
    for (std::size_t i = 0; i < old.clues.size(); ++i) recut |= old.clues[i].syllables != shipped.clues[i].syllables;
    EXPECT_TRUE(recut) << old.puzzleId << " was not cut again";
    {
      // Every clue solved but the last, which got one hint.
      core::PuzzleProgressStore store(files, console);
      core::puzzle p(old, store, console);
      for (int i = 1; i < 6; ++i) p.saveRevealedClueAll(i);
      p.saveRevealedClue(6, 1);
    }
    core::PuzzleProgressStore store(files, console);
    core::puzzle oldAgain(old, store, console);
    core::puzzle p(shipped, store, console);
    EXPECT_EQ(p.sylsNum, oldAgain.sylsNum);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(p.totalSylsOfClue(i), oldAgain.totalSylsOfClue(i)) << old.puzzleId << " clue " << i;
      EXPECT_EQ(p.getRevealedNum(i), i < 6 ? p.totalSylsOfClue(i) : 1) << old.puzzleId << " clue " << i;
    }
    EXPECT_FALSE(p.isSolvedPuzzle());
    p.saveRevealedClueAll(6);
    core::PuzzleProgressStore reopened(files, console);
    EXPECT_TRUE(core::puzzle(shipped, reopened, console).isSolvedPuzzle()) << old.puzzleId;
  }
}

// One spelling per name across the bank and the lists: the forms left out must not come back.
TEST(ShippedContent, NamesKeepTheirChosenSpelling) {
  const std::pair<const char*, const char*> dropped[] = {{"مالاوي", "ملاوي"}, {"إفريقيا", "أفريقيا"}, {"الألماس", "الماس"}};
  for (const char* rel : {"banks/clues_raw.tsv", "data/puzzles.txt", "maker/daily_puzzles.txt"}) {
    auto text = plat::Files::readFile(kRoot / rel).value_or("");
    ASSERT_FALSE(text.empty()) << rel;
    for (const auto& [gone, kept] : dropped)
      EXPECT_EQ(text.find(gone), std::string::npos) << rel << " writes " << gone << " for " << kept;
  }
}

TEST(ShippedContent, NoPuzzleAsksTwoSurahsByNumber) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  for (const auto& [list, r] : everyRecord(story, daily))
    EXPECT_LE(content_rules::surahsByNumber(*r), 1u) << list << " " << r->puzzleId;
}

TEST(ShippedContent, NoTwoListedCluesAskOneFactFromBothEnds) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  std::vector<content_rules::Clue> clues;
  for (const auto& [list, r] : everyRecord(story, daily))
    for (const auto& c : r->clues)
      clues.push_back({list + " " + r->puzzleId, banks::trim(c.text), banks::joinLetters(c.answer)});
  for (const auto& [a, b] : content_rules::bothEnds(clues))
    ADD_FAILURE() << clues[a].where << " \"" << clues[a].text << "\" = " << clues[a].answer << " and "
                  << clues[b].where << " \"" << clues[b].text << "\" = " << clues[b].answer;
}

namespace {
// banks/root_exceptions.tsv: a header, then clue, answer and the reason it is accepted.
content_rules::Exceptions readRootExceptions() {
  content_rules::Exceptions accepted;
  std::istringstream in(plat::Files::readFile(kRoot / "banks/root_exceptions.tsv").value_or(""));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "clue\tanswer\treason");
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(banks::trim(cell));
    EXPECT_TRUE(f.size() == 3 && !f[0].empty() && !f[1].empty() && !f[2].empty()) << "clue, answer, reason: " << line;
    if (f.size() >= 2) accepted.insert({f[0], f[1]});
  }
  return accepted;
}
}  // namespace

TEST(ShippedContent, NoClueHoldsTheRootOfAnAnswerOfItsPuzzle) {
  auto story = load("data/puzzles.txt");
  auto daily = load("maker/daily_puzzles.txt");
  auto accepted = readRootExceptions();
  for (const auto& [list, r] : everyRecord(story, daily))
    for (const auto& f : content_rules::rootFaults(*r, accepted))
      ADD_FAILURE() << list << " " << r->puzzleId << ": \"" << r->clues[f.clue].text << "\" holds " << f.words.front()
                    << (f.clue == f.answer ? " of its own answer " : " of the answer ")
                    << banks::joinLetters(r->clues[f.answer].answer);
}

// Every bank clue describes its answer without the answer's root, and every accepted exception is
// still needed: its clue stands in the bank and the stemmer still flags it.
TEST(ShippedContent, BankCluesHoldNoRootOfTheirAnswerAndExceptionsAreLive) {
  auto pairs = banks::readBankFile(kRoot / "banks/clues_raw.tsv");
  ASSERT_TRUE(pairs) << pairs.error;
  auto accepted = readRootExceptions();
  std::set<std::string> clues;
  for (const auto& p : *pairs.value) {
    auto clue = banks::trim(p.clue), answer = banks::trim(p.answer);
    clues.insert(clue);
    if (content_rules::asksAWordForm(clue) || accepted.count({clue, answer})) continue;
    auto hits = content_rules::rootHits(clue, answer);
    EXPECT_TRUE(hits.empty()) << "\"" << clue << "\" = " << answer << " holds " << (hits.empty() ? "" : hits.front());
  }
  for (const auto& [clue, answer] : accepted) {
    EXPECT_TRUE(clues.count(clue)) << "no bank clue \"" << clue << "\"";
    EXPECT_FALSE(content_rules::rootHits(clue, answer).empty()) << "not flagged: \"" << clue << "\" = " << answer;
  }
}
