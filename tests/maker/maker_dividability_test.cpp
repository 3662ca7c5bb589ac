#include "maker/maker_dividability.hpp"

#include <gtest/gtest.h>

#include <set>

#include "scripted_rng.hpp"

using banks::LetterArray;
using maker::Division;
using maker::maker_dividability;

namespace {

// Placeholder letters a, b, c, d.
const std::string A = "ا", B = "ب", C = "ت", D = "ث";

LetterArray word(int n) {
  static const char* L[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش"};
  LetterArray out;
  for (int i = 0; i < n; ++i) out.push_back(L[i]);
  return out;
}
LetterArray twoWords(int a, int b) {
  LetterArray out = word(a);
  out.push_back(" ");
  LetterArray second = word(b);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

std::vector<Division> lengthsOf(const std::vector<maker::Cut>& cuts) {
  std::vector<Division> out;
  for (const auto& c : cuts) {
    Division d;
    for (const auto& p : c) d.push_back(static_cast<int>(p.size()));
    out.push_back(d);
  }
  return out;
}

struct DivTest : ::testing::Test {
  plat::Console console{false};
  maker_dividability div{console};
  std::vector<Division> all(const LetterArray& answer, int k) {
    // Every division getDivision can give, by scripting each pick in turn.
    std::vector<Division> out;
    for (int i = 0;; ++i) {
      testing_support::ScriptedRng rng({i});
      auto d = div.getDivision({"c", answer}, k, rng);
      if (!d) return out;
      if (!out.empty() && std::find(out.begin(), out.end(), *d) != out.end()) return out;
      EXPECT_EQ(rng.ranges.size(), 1u);
      out.push_back(*d);
    }
  }
};

}  // namespace

TEST_F(DivTest, TableHasItsRowsAndNotTheAbsentCuts) {
  std::size_t rows = 0;
  std::set<std::pair<std::size_t, Division>> seen;
  for (const auto& [n, divs] : div.divisionTable())
    for (const auto& d : divs) {
      ++rows;
      EXPECT_TRUE(seen.insert({n, d}).second) << "row twice";
      int sum = 0;
      for (int v : d) sum += v;
      EXPECT_EQ(static_cast<std::size_t>(sum), n);
    }
  EXPECT_EQ(rows, 77u);
  // Rows per letter count and number of syllables.
  std::map<std::size_t, std::array<int, 3>> want = {
      {3, {2, 0, 0}},  {4, {1, 3, 1}},  {5, {2, 3, 4}},  {6, {1, 7, 6}},
      {7, {0, 3, 4}},  {8, {0, 3, 13}}, {9, {0, 1, 12}}, {10, {0, 0, 6}},
      {11, {0, 0, 4}}, {12, {0, 0, 1}}};
  for (const auto& [n, counts] : want)
    for (int k = 2; k <= 4; ++k)
      EXPECT_EQ(static_cast<int>(all(word(static_cast<int>(n)), k).size()), counts[k - 2])
          << n << " letters, " << k;
  const std::pair<std::size_t, Division> absent[] = {
      {3, {1, 1, 1}},    {4, {1, 3}},       {4, {3, 1}},       {5, {1, 1, 3}},    {5, {3, 1, 1}},
      {6, {1, 1, 1, 3}}, {7, {1, 3, 3}},    {7, {1, 1, 2, 3}}, {8, {1, 1, 3, 3}}, {9, {2, 2, 2, 3}},
      {10, {1, 3, 3, 3}}};
  for (const auto& a : absent) EXPECT_EQ(seen.count(a), 0u);
  EXPECT_EQ(all(word(12), 4), (std::vector<Division>{{3, 3, 3, 3}}));
  EXPECT_EQ(all(word(4), 2), (std::vector<Division>{{2, 2}}));
  EXPECT_TRUE(all(word(2), 2).empty());
  EXPECT_TRUE(all(word(13), 4).empty());
}

TEST_F(DivTest, TableRowsAreExactlyTheListedOnes) {
  // Written out as listed, cell by cell; the order within a cell carries no meaning.
  const std::map<std::size_t, std::set<Division>> want = {
      {3, {{1, 2}, {2, 1}}},
      {4, {{2, 2}, {1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {1, 1, 1, 1}}},
      {5, {{2, 3}, {3, 2}, {1, 2, 2}, {2, 1, 2}, {2, 2, 1},
           {1, 1, 1, 2}, {1, 1, 2, 1}, {1, 2, 1, 1}, {2, 1, 1, 1}}},
      {6, {{3, 3}, {2, 2, 2}, {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1},
           {1, 1, 2, 2}, {1, 2, 1, 2}, {1, 2, 2, 1}, {2, 1, 1, 2}, {2, 1, 2, 1}, {2, 2, 1, 1}}},
      {7, {{2, 2, 3}, {2, 3, 2}, {3, 2, 2}, {1, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 1, 2}, {2, 2, 2, 1}}},
      {8, {{2, 3, 3}, {3, 2, 3}, {3, 3, 2}, {2, 2, 2, 2},
           {1, 2, 2, 3}, {1, 2, 3, 2}, {1, 3, 2, 2}, {2, 1, 2, 3}, {2, 1, 3, 2}, {2, 2, 1, 3},
           {2, 2, 3, 1}, {2, 3, 1, 2}, {2, 3, 2, 1}, {3, 1, 2, 2}, {3, 2, 1, 2}, {3, 2, 2, 1}}},
      {9, {{3, 3, 3},
           {1, 2, 3, 3}, {1, 3, 2, 3}, {1, 3, 3, 2}, {2, 1, 3, 3}, {2, 3, 1, 3}, {2, 3, 3, 1},
           {3, 1, 2, 3}, {3, 1, 3, 2}, {3, 2, 1, 3}, {3, 2, 3, 1}, {3, 3, 1, 2}, {3, 3, 2, 1}}},
      {10, {{2, 2, 3, 3}, {2, 3, 2, 3}, {2, 3, 3, 2}, {3, 2, 2, 3}, {3, 2, 3, 2}, {3, 3, 2, 2}}},
      {11, {{2, 3, 3, 3}, {3, 2, 3, 3}, {3, 3, 2, 3}, {3, 3, 3, 2}}},
      {12, {{3, 3, 3, 3}}},
  };
  std::size_t listed = 0;
  for (const auto& [n, rows] : want) listed += rows.size();
  ASSERT_EQ(listed, 77u);
  std::map<std::size_t, std::set<Division>> got;
  for (const auto& [n, divs] : div.divisionTable()) got[n].insert(divs.begin(), divs.end());
  EXPECT_EQ(got, want);
}

TEST_F(DivTest, SpaceRule) {
  struct Case {
    LetterArray piece;
    bool ok;
  } cases[] = {
      {{" "}, false},       {{A}, true},          {{A, " "}, true},     {{" ", A}, true},
      {{A, " ", B}, false}, {{" ", A, B}, true},  {{A, B, " "}, true},  {{A, B, C}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(maker_dividability::noSpaceWithn(c.piece), c.ok);
}

TEST_F(DivTest, CutsComeInAscendingOrder) {
  EXPECT_EQ(lengthsOf(maker_dividability::possibleDivisions(word(4))),
            (std::vector<Division>{{1, 1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 3}, {2, 1, 1}, {2, 2},
                                   {3, 1}}));
  EXPECT_EQ(lengthsOf(maker_dividability::possibleDivisions(word(2))),
            (std::vector<Division>{{1, 1}, {2}}));
  EXPECT_TRUE(maker_dividability::possibleDivisions(word(13)).empty());
  EXPECT_EQ(maker_dividability::possibleDivisions({}).size(), 1u);
}

TEST_F(DivTest, TwoWordAnswersKeepTheSpaceAtAPieceEnd) {
  EXPECT_TRUE(all(twoWords(3, 3), 2).empty());
  EXPECT_EQ(all(twoWords(3, 3), 3),
            (std::vector<Division>{{1, 3, 3}, {2, 2, 3}, {3, 2, 2}, {3, 3, 1}}));
  EXPECT_EQ(all(twoWords(3, 3), 4).size(), 10u);
  EXPECT_EQ(all(twoWords(2, 2), 2), (std::vector<Division>{{2, 3}, {3, 2}}));
  // The pick is uniform over the cuts: one draw in 1..count.
  testing_support::ScriptedRng rng({3});
  EXPECT_EQ(div.getDivision({"c", twoWords(3, 3)}, 3, rng), (Division{3, 3, 1}));
  EXPECT_EQ(rng.ranges, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 4}}));
  EXPECT_TRUE(console.contains(
      "getDivisionWithSpace\t{\"clue\":\"c\",\"answer\":[\"ا\",\"ب\",\"ت\",\" \",\"ا\",\"ب\",\"ت\"]}"));
}

TEST_F(DivTest, ReportsWhatLoadingAndPickingPrint) {
  std::vector<std::string> head(console.lines().begin(), console.lines().begin() + 4);
  EXPECT_EQ(head[0], "sub 2-5\t[\"ب\",\"و\",\" \",\"ظ\"]");
  EXPECT_EQ(head[1], "Start");
  EXPECT_EQ(head[2].rfind("[[[\"أ\"],[\"ب\"],[\"و\",\" \"]", 0), 0u) << head[2];
  EXPECT_EQ(head[3], "Done");
  console.clear();
  testing_support::ScriptedRng rng({1});
  EXPECT_EQ(div.getDivision({"c", word(3)}, 2, rng), (Division{2, 1}));
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{
                "isDividable\t{\"clue\":\"c\",\"answer\":[\"ا\",\"ب\",\"ت\"]}\tdivide to\t2\tansLen\t3",
                "possible divisions\t[[1,2],[2,1]]"}));
  console.clear();
  div.test(rng);
  // The pick prints its own lines first; the test's line carries the result.
  EXPECT_EQ(console.lines().front().rfind("getDivisionWithSpace\t", 0), 0u);
  EXPECT_EQ(console.lines().back().rfind("-- test --\t[", 0), 0u) << console.lines().back();
}

TEST_F(DivTest, AmbiguityCheck) {
  auto clue = [](std::vector<LetterArray> syls) {
    core::ClueRecord c{"t", {}, syls};
    for (const auto& s : syls) c.answer.insert(c.answer.end(), s.begin(), s.end());
    return c;
  };
  console.clear();
  div.checkAmbigousPuzzle({clue({{A, B}, {C, D}}), clue({{A}, {B}})}, "p1");
  ASSERT_GE(console.lines().size(), 2u);
  EXPECT_EQ(console.lines()[0], "check error \tp1\t2");
  EXPECT_EQ(console.lines()[1],
            "checkAmbigousPuzzle\tfound divisions for\t[\"ا\",\"ب\",\"ت\",\"ث\"]\t"
            "[[[\"ا\"],[\"ب\"],[\"ت\",\"ث\"]],[[\"ا\",\"ب\"],[\"ت\",\"ث\"]]]");

  // One clue spelled in no way is reported with 0; spaces leave one line each.
  console.clear();
  core::ClueRecord broken = clue({{A, B}, {" ", C}});
  broken.answer = {D, D, D};
  div.checkAmbigousPuzzle({clue({{A, B}, {" ", C}}), broken}, "p2");
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{"check a puzzle with space", "check a puzzle with space",
                                      "check error \tp2\t0",
                                      "checkAmbigousPuzzle\tfound divisions for\t[\"ث\",\"ث\",\"ث\"]\t[]"}));

  console.clear();
  div.checkAmbigousPuzzle({clue({{A, B}, {C, D}}), clue({{D, A}, {B, C, C}})}, "p3");
  EXPECT_TRUE(console.lines().empty());
}
