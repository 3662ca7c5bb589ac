/*
 * Tests how a clue bank is checked, reported on and read from files. The BankTest fixture passes
 * pairs to loadBank and compares the lines the console recorded, so the wording and order of the
 * printed report are part of the contract. The BankFiles tests cover the two tab-separated
 * formats, first as text and then through files in a temporary folder, and finally load the bank
 * kept in the source tree.
 */
#include "banks/clues_raw.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"

using banks::BankPair;
using banks::Whitelist;

namespace {

// The letter is a string because an Arabic letter takes two bytes in UTF-8; n counts letters, so
// letters(3) is 6 bytes long.
std::string letters(int n, const char* letter = "ب") {
  std::string s;
  for (int i = 0; i < n; ++i) s += letter;
  return s;
}

struct BankTest : ::testing::Test {
  plat::Console console{false};
  Whitelist whitelist;
  // The whitelist member is read at this call, so a test has to fill it before loading.
  banks::Result<std::vector<banks::ClueBankEntry>> load(std::vector<BankPair> pairs) {
    return banks::loadBank(console, pairs, whitelist);
  }
  // Both marker lines are left out: the end is tested before a line is kept and the start after
  // it. Lines "from", "x", "to" give just "x".
  std::vector<std::string> linesBetween(const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : console.lines()) {
      if (l == to) in = false;
      if (in) out.push_back(l);
      if (l == from) in = true;
    }
    return out;
  }
};

}  // namespace

TEST_F(BankTest, AnswerChecks) {
  struct Case {
    std::string answer;
    std::string error;  // empty: accepted
  } cases[] = {
      {letters(3), ""},
      {letters(12), ""},
      {letters(6) + " " + letters(6), ""},  // spaces are not letters
      {"  " + letters(4) + " \t", ""},      // trimmed before the split
      {letters(2), "ERROR short answer"},
      {letters(1) + " " + letters(1), "ERROR short answer"},
      {"", "ERROR short answer"},
      {letters(13),
       "ERROR long answer {\"clue\":\"c\",\"answer\":[" + [] {
         // The message lists the answer as a JSON array, so this joins 13 quoted letters with a
         // comma before each but the first.
         std::string s;
         for (int i = 0; i < 13; ++i) s += std::string(i ? "," : "") + "\"ب\"";
         return s;
       }() + "]}"},
      // Broken letters never reach a record.
      {letters(4) + "1", "ERROR bad answer \"" + letters(4) + "1\""},
      {"ab" + letters(3), "ERROR bad answer \"ab" + letters(3) + "\""},
      {letters(3) + "  " + letters(3), "ERROR bad answer \"" + letters(3) + "  " + letters(3) + "\""},
      {letters(3) + "€", "ERROR bad answer \"" + letters(3) + "€\""},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh bank, so the entry counts below speak for that case alone.
    banks::clues_raw bank(console, whitelist);
    auto err = bank.addClue(" c ", c.answer);
    // addClue returns no value on success; value_or turns that into the empty text that marks an
    // accepted case.
    EXPECT_EQ(err.value_or(""), c.error) << c.answer;
    if (c.error.empty()) {
      ASSERT_EQ(bank.entries().size(), 1u);
      const auto& a = bank.entries()[0].answer;
      // Entries store the answer letter by letter. Only the ends are checked, because a single
      // space between words is accepted.
      EXPECT_NE(a.front(), " ");
      EXPECT_NE(a.back(), " ");
      EXPECT_EQ(bank.entries()[0].clue, "c");
    } else {
      // A refused answer must leave nothing behind in the bank.
      EXPECT_TRUE(bank.entries().empty());
    }
  }
}

TEST_F(BankTest, StopsAtTheFirstBadEntryAfterItsPredecessors) {
  // The first pair is good but has a 35-letter clue, the second is too short, and the third would
  // be good. The load must report the first, fail on the second and never reach the third.
  auto r = load({{letters(35, "ت"), letters(4)}, {"c", letters(2)}, {"d", letters(5)}});
  EXPECT_FALSE(r.value.has_value());
  EXPECT_EQ(r.error, "ERROR short answer");
  ASSERT_EQ(console.lines().size(), 1u);  // the longthy line of the first entry, nothing after
  // The length is printed in letters: 35, although the clue is 70 bytes long.
  EXPECT_EQ(console.lines()[0], "longthy clue\t35\t" + letters(35, "ت"));
}

TEST_F(BankTest, StatisticsKeepTheFirstOnTies) {
  // Two clues tie at 34 letters, two answers at 5 and two at 3; the earlier of each pair must be
  // the one printed. The output has to start with "DB Stats", so a clue of 34 letters gives no
  // "longthy" line, unlike the 35 above.
  auto r = load({{letters(34, "ت"), letters(5, "ا")},
                 {"first", letters(3, "ج")},
                 {letters(34, "د"), letters(5, "ح")},
                 {"second", letters(3, "خ")}});
  ASSERT_TRUE(r);
  auto stats = linesBetween("", "begin duplicates");
  std::vector<std::string> want = {
      "DB Stats", "Max answer\t5\t[\"ا\",\"ا\",\"ا\",\"ا\",\"ا\"]", "Min answer\t3\t[\"ج\",\"ج\",\"ج\"]",
      "Max clue\t34\t" + letters(34, "ت")};
  EXPECT_EQ(std::vector<std::string>(console.lines().begin(), console.lines().begin() + 4), want);
}

TEST_F(BankTest, EmptyBankPrintsStartValues) {
  ASSERT_TRUE(load({}));
  // With no entries the running values are printed as they began: 0 for the maxima, 1000 for the
  // minimum, null for the answers. The whole output is compared, so an extra line would fail too.
  std::vector<std::string> want = {"DB Stats",         "Max answer\t0\tnull", "Min answer\t1000\tnull",
                                   "Max clue\t0\t",    "begin duplicates",    "end duplicates"};
  EXPECT_EQ(console.lines(), want);
}

TEST_F(BankTest, DuplicateReportHonoursTheWhitelist) {
  const std::string a = letters(4, "س"), b = letters(5, "ش"), c = letters(3, "ص"),
                    d = letters(2, "ض") + " " + letters(2, "ط"), e = letters(4, "ع");
  // The value is the number of clues an answer may have unreported: 2 clues pass under 2, while 3
  // clues under 2 or 2 clues under 1 are listed. The empty answer matches no pair here and must
  // not cause a line.
  whitelist = {{a, 2}, {b, 0}, {c, 1}, {e, 2}, {"", 0}, {letters(6, "غ"), 3}};
  auto r = load({{"a1", a}, {"a2", a},                 // 2 clues, value 2: silenced
                 {"b1", b}, {"b2", b},                 // value 0: listed
                 {"c1", c}, {"c2", c},                 // value 1: listed
                 {"d1", d}, {"d2", d},                 // no value: listed
                 {"e1", e}, {"e2", e}, {"e3", e},      // 3 clues, value 2: listed with all three
                 {"f", letters(6, "غ")},               // one clue: nothing
                 {"g", letters(3, "ف")}, {"g", letters(3, "ف")}});  // the same pair twice
  ASSERT_TRUE(r);
  // 2 + 2 + 2 + 2 + 3 + 1 + 2 = 14 pairs: the report only prints, and even the identical pair
  // stays in the bank twice.
  EXPECT_EQ(r.value->size(), 14u);
  auto report = linesBetween("begin duplicates", "end duplicates");
  std::vector<std::string> want = {
      "ans\t" + b + "\thas\t2\t[\"b1\",\"b2\"]", "ans\t" + c + "\thas\t2\t[\"c1\",\"c2\"]",
      "ans\t" + d + "\thas\t2\t[\"d1\",\"d2\"]", "ans\t" + e + "\thas\t3\t[\"e1\",\"e2\",\"e3\"]",
      "ans\t" + letters(3, "ف") + "\thas\t2\t[\"g\",\"g\"]"};
  // Order counts as well: the lines follow the order of the pairs above.
  EXPECT_EQ(report, want);
}

TEST(BankFiles, FormatsAndTheirFaults) {
  auto wl = banks::parseWhitelistText("x\t0\n\t0\ny\t3\nx\t2\n", "w.tsv");
  ASSERT_TRUE(wl) << wl.error;
  EXPECT_EQ(wl.value->at("x"), 2);  // the later line holds
  EXPECT_EQ(wl.value->at(""), 0);
  // Four lines but three keys, since "x" comes twice and the empty answer is a key of its own.
  EXPECT_EQ(wl.value->size(), 3u);

  struct Case {
    std::string text;
    std::string error;
  } whitelistCases[] = {
      {"x\t2\ny 3\n", "w.tsv:2: expected answer<TAB>number"},
      {"x\tmany\n", "w.tsv:1: not a whole number: many"},
      {"x\t-1\n", "w.tsv:1: not a whole number: -1"},
      {"x\t\n", "w.tsv:1: not a whole number: "},
  };
  for (const auto& c : whitelistCases)
    EXPECT_EQ(banks::parseWhitelistText(c.text, "w.tsv").error, c.error);

  // The two lines end differently, with CRLF and LF, and both must be read.
  auto bank = banks::parseBankText("c1\ta1\r\n c2 \t a2\n", "b.tsv");
  ASSERT_TRUE(bank) << bank.error;
  ASSERT_EQ(bank.value->size(), 2u);
  // The parser keeps blanks as they are; trimming is left to addClue, which turned " c " into "c"
  // above.
  EXPECT_EQ((*bank.value)[1].clue, " c2 ");
  // Lines count from 1, as in the error texts.
  EXPECT_EQ((*bank.value)[1].line, 2u);
  Case bankCases[] = {
      {"c1\ta1\n\nc2\ta2\n", "b.tsv:2: empty line"},
      {"c1 a1\n", "b.tsv:1: no tab between clue and answer"},
      {"c1\ta1\tx\n", "b.tsv:1: more than one tab"},
  };
  for (const auto& c : bankCases) EXPECT_EQ(banks::parseBankText(c.text, "b.tsv").error, c.error);

  testing_support::TempDir dir;
  // The unnamed stream is closed at the end of the statement, so the text is in the file before
  // loadBankFiles opens it.
  std::ofstream(dir.path() / "b.tsv") << "c1\t" << letters(4) << "\nc2\t" << letters(2) << "\n";
  std::ofstream(dir.path() / "w.tsv") << "";
  plat::Console console(false);
  auto r = banks::loadBankFiles(console, dir.path() / "b.tsv", dir.path() / "w.tsv");
  // An error found while checking entries gets the file and line in front, just like a format
  // error.
  EXPECT_EQ(r.error, (dir.path() / "b.tsv").string() + ":2: ERROR short answer");
  // A line with nothing before its tab, or only blanks, would give a puzzle card without a clue.
  std::ofstream(dir.path() / "b.tsv") << "c1\t" << letters(4) << "\n\tالكتاب\n";
  EXPECT_EQ(banks::loadBankFiles(console, dir.path() / "b.tsv", dir.path() / "w.tsv").error,
            (dir.path() / "b.tsv").string() + ":2: ERROR empty clue");
  banks::Whitelist none;
  // Pairs given directly have no file behind them, so the message stands without a place.
  EXPECT_EQ(banks::loadBank(console, {{" \t ", letters(4)}}, none).error, "ERROR empty clue");
  // The whitelist file exists here, so the missing bank is the only thing to report.
  auto missing = banks::loadBankFiles(console, dir.path() / "none.tsv", dir.path() / "w.tsv");
  EXPECT_EQ(missing.error, (dir.path() / "none.tsv").string() + ": cannot be read");
}

TEST(BankFiles, ShippedBankLoadsCleanly) {
  plat::Console console(false);
  auto r = banks::loadBankFiles(console, SC_SOURCE_DIR "/banks/clues_raw.tsv",
                                SC_SOURCE_DIR "/banks/whitelist.tsv");
  ASSERT_TRUE(r) << r.error;
  // A lower bound, so entries can be added without touching this test.
  EXPECT_GE(r.value->size(), 60u);
  // The closing line of the report shows that the load ran through to its end.
  EXPECT_TRUE(console.contains("end duplicates"));
}
