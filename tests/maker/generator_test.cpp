/*
 * Tests the making of a new puzzle record and the checking of listed ones, from the rule for
 * syllable totals up to the two commands. The generator gets a scripted random source and a fixed
 * seed function, so its start positions and cuts are known beforehand; what it did is read back
 * from the console lines and the ranges the source recorded. The command tests run on the
 * project's own data or on a temporary project whose lists must be on disk before the command
 * reads them. Console lines add up over runs, so a reused console is cleared where a later run's
 * lines are examined.
 */
#include "maker/generator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "maker/commands.hpp"
#include "platform/base/files.hpp"
#include "fixture_project.hpp"
#include "scripted_rng.hpp"
#include "support/temp_dir.hpp"

using banks::ClueBankEntry;
using core::ClueRecord;
using core::PuzzleRecord;
using maker::Generator;
using testing_support::ScriptedRng;

namespace {

// Both parameters are strings, so a swapped pair still compiles: the clue comes first, the answer
// second.
ClueBankEntry entry(const std::string& clue, const std::string& answer) {
  return {clue, banks::strToArr(answer)};
}

// Order and content both matter: the removal test expects the Lebanon entry to move to the front
// once the France entry is gone, and the golden output depends on which entries the walk meets
// first. A change here means a new golden file.
std::vector<ClueBankEntry> smallBank() {
  return {entry("عاصمة فرنسا", "باريس"),     entry("عاصمة لبنان", "بيروت"),
          entry("ملك الغابة", "الأسد"),      entry("أداة للكتابة", "قلم"),
          entry("بيت النحل", "خلية"),        entry("عاصمة الإمارات", "أبو ظبي"),
          entry("شهر الصيام", "رمضان"),      entry("الكوكب الأحمر", "المريخ"),
          entry("لغة القرآن", "العربية"),    entry("عضو السمع", "الأذن")};
}

// A used record: only its clues' text and answer matter for removal.
PuzzleRecord usedRecord(const std::string& id, std::vector<ClueBankEntry> clues) {
  PuzzleRecord r{id, {}};
  for (auto& c : clues) r.clues.push_back(ClueRecord{c.clue, c.answer, {}});
  return r;
}

// Records without clues take nothing out of the bank, so n sets just the story count, from which
// the syllable total and the new id follow. The ids s0, s1 and so on cannot clash with a generated
// puzz_id_ number.
core::PuzzleList storyOf(std::size_t n) {
  core::PuzzleList out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(usedRecord("s" + std::to_string(i), {}));
  return out;
}

// A match at position 0 is asked for, so text in the middle of a line does not count. This free
// function serves the tests that have no GenTest fixture.
bool startsALine(const plat::Console& console, const std::string& prefix) {
  for (const auto& l : console.lines())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// The declaration order is needed: div is built on console, and gen on console, rng and div, and
// members are initialised in the order they are declared. Tests assign a new ScriptedRng to rng
// and then read its ranges, which works because gen uses this same object and not a copy.
struct GenTest : ::testing::Test {
  plat::Console console{false};
  maker::maker_dividability div{console};
  ScriptedRng rng;
  Generator gen{console, rng, div, [] { return std::uint64_t{42}; }};
  void SetUp() override { console.clear(); }
  bool printed(const std::string& prefix) const {
    for (const auto& l : console.lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace

TEST(GeneratorRules, SyllableTotalFollowsTheStoryCount) {
  // The cases stand on both sides of 10, 20 and 30, where the total changes: 9 stories give 16 and
  // 10 give 20, then 19 give 20 and 20 give 16.
  const std::pair<std::size_t, int> cases[] = {{0, 16}, {9, 16},  {10, 20}, {19, 20},
                                               {20, 16}, {29, 16}, {30, 20}};
  for (auto [s, t] : cases) EXPECT_EQ(maker::syllableTotalFor(s), t) << s;
  for (int total : {16, 20})
    for (const auto& f : maker::formationsFor(total)) {
      // A formation counts the clues of two, three and four syllables, in that order. (4,0,2) for
      // a total of 16 has 4 + 0 + 2 = 6 clues and 8 + 0 + 8 = 16 syllables.
      EXPECT_EQ(f[0] + f[1] + f[2], 6);
      EXPECT_EQ(2 * f[0] + 3 * f[1] + 4 * f[2], total);
    }
}

TEST(GeneratorRules, RemovesOneEntryPerUsedClueByExactMatch) {
  auto bank = smallBank();
  bank.push_back(entry("ملك الغابة", "الأسد"));  // the same pair twice in the bank
  auto used = usedRecord("u", {entry("  ملك الغابة \t", "الأسد"),  // trimmed before comparing
                               entry("عاصمة فرنسا", "باريس"),
                               entry("عاصمة لبنان", "بيروتي"),     // answer edited since: stays
                               entry("شهر صيام", "رمضان")});        // text edited since: stays
  // The bank is changed in place: of its eleven entries, one lion pair and the France pair go,
  // which leaves nine.
  EXPECT_EQ(Generator::removeUsedClues(bank, {used}), 2u);
  ASSERT_EQ(bank.size(), 9u);
  EXPECT_EQ(bank[0].clue, "عاصمة لبنان");
  EXPECT_EQ(bank.back().clue, "ملك الغابة");  // the second copy stays, in its place
  // The first pass over the record takes the remaining lion pair and the second finds nothing
  // more, so a used clue with no match left is simply passed over and the count is 1, not 2.
  EXPECT_EQ(Generator::removeUsedClues(bank, {used, used}), 1u);
}

TEST_F(GenTest, PickWrapsAroundAndSkipsChosenTextsAndAnswers) {
  gen.setBank({entry("أداة للكتابة", "قلم"), entry("ملك الغابة", "الأسد"),
               entry("أبو الأشبال", "الأسد"), entry("بيت النحل", "خلية"),
               entry("نقرأ فيه", "كتاب")});
  // Entry 4 has a chosen text, entries 2 and 3 a chosen answer (spaces aside), entry 1 has no
  // 3-syllable cut; the walk starts at 4 and wraps to 5, 1, 2, 3.
  const std::vector<ClueRecord> chosen = {ClueRecord{"بيت النحل", {}, {}},
                                          ClueRecord{"x", banks::strToArr("الأ سد"), {}}};
  // Scripted values are offsets from the low end of the range asked for: 3 in the range 1 to 5
  // starts the walk at entry 4, and 0 then takes the first cut. Once the script runs out, draws
  // give the low end.
  rng = ScriptedRng({3, 0});
  auto got = gen.pickClue(3, chosen);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "نقرأ فيه");
  EXPECT_EQ(got->syllables, (std::vector<banks::LetterArray>{{"ك"}, {"ت"}, {"ا", "ب"}}));
  // The start is drawn from 1 to the bank's size, both ends included, so a change to zero-based
  // positions shows up here.
  EXPECT_EQ(rng.ranges.front(), (std::pair<std::int64_t, std::int64_t>{1, 5}));

  console.clear();
  gen.setBank({entry("أداة للكتابة", "قلم"), entry("ملك الغابة", "الأسد"),
               entry("أبو الأشبال", "الأسد"), entry("بيت النحل", "خلية")});
  rng = ScriptedRng({3});
  // With entry 5 gone nothing fits. The walk has to end after one full circle, which the index
  // lines prove: each of the four entries is tried once, from 4 on, and none a second time.
  EXPECT_FALSE(gen.pickClue(3, chosen));
  std::vector<std::string> indexes;
  for (const auto& l : console.lines())
    if (l.rfind("index\t", 0) == 0) indexes.push_back(l.substr(6));
  EXPECT_EQ(indexes, (std::vector<std::string>{"4", "1", "2", "3"}));

  // A bank of one fitting entry yields it; an empty bank yields nothing and draws nothing.
  gen.setBank({entry("أداة للكتابة", "قلم")});
  rng = ScriptedRng();
  EXPECT_TRUE(gen.pickClue(2, {}));
  gen.setBank({});
  // A new source also starts with no recorded ranges, so the last check speaks of this pick alone.
  // With an empty bank the range would run from 1 to 0 and hold no value to draw.
  rng = ScriptedRng();
  EXPECT_FALSE(gen.pickClue(2, {}));
  EXPECT_TRUE(rng.ranges.empty());
}

TEST_F(GenTest, GoldenRunOnASmallFixture) {
  auto story = core::PuzzleList{usedRecord("id_tut1", {entry("عضو السمع", "الأذن")})};
  auto daily = core::PuzzleList{usedRecord("id_1", {entry("لغة القرآن", "العربية")})};
  // Formation 3 of 16: (4,0,2). Each pick starts at entry 1 and takes the first cut.
  rng = ScriptedRng({2});
  // Both lists take part in the removal: the ear clue leaves the bank through the story list and
  // the Arabic clue through the daily list. The new id counts the story list alone, so one story
  // record gives puzz_id_2 although a daily record exists too.
  auto r = gen.run(smallBank(), story, daily);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(rng.seeds, (std::vector<std::uint64_t>{42}));
  EXPECT_EQ(r.value->puzzleId, "puzz_id_2");
  EXPECT_EQ(core::checkRecord(*r.value), std::nullopt);

  std::string got;
  for (const auto& l : console.lines()) got += l + "\n";
  const std::string golden = SC_SOURCE_DIR "/tests/maker/golden_generate.txt";
  // With the variable set, the file is rewritten before it is read, so the comparison below then
  // holds the output against itself. The temporary stream is closed at the end of this statement,
  // which puts the whole text on disk before readFile opens it.
  if (std::getenv("SC_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << got;
  auto want = plat::Files::readFile(golden);
  ASSERT_TRUE(want) << golden;
  EXPECT_EQ(got, *want);

  // The printed block, pasted into a list, loads as the same record.
  std::string block = console.lines()[console.lines().size() - 1];
  // The record is printed as one console entry under a dashed separator. The separator's nine
  // characters are cut off, and what remains is the text to paste.
  for (const auto& l : console.lines())
    if (l.rfind("\n\t-----\n\t", 0) == 0) block = l.substr(9);
  auto list = core::parsePuzzleList(core::printPuzzleList(story) + block + "\n");
  ASSERT_TRUE(list) << list.error;
  EXPECT_EQ(list.value->back(), *r.value);
}

TEST_F(GenTest, IdsTotalsAndStops) {
  // S = 423: place 4 of its pack, 16 syllables, id 424.
  rng = ScriptedRng();
  // 423 story records give the next number, 424. The formation [2,4,0] checks out as 2*2 + 4*3 =
  // 16.
  auto r = gen.run(smallBank(), storyOf(423), {});
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.value->puzzleId, "puzz_id_424");
  EXPECT_EQ(core::syllableTotal(*r.value), 16u);
  EXPECT_TRUE(console.contains("selected formation\t[2,4,0]"));

  console.clear();
  auto twenty = gen.run(smallBank(), storyOf(10), {});
  ASSERT_TRUE(twenty) << twenty.error;
  EXPECT_EQ(core::syllableTotal(*twenty.value), 20u);

  // The new id may not stand in either list already.
  console.clear();
  // Four story records lead to puzz_id_5, which the daily list already holds. The missing line of
  // equals signs shows that the run stopped before it printed a record.
  auto clash = gen.run(smallBank(), storyOf(4), {usedRecord("puzz_id_5", {})});
  EXPECT_EQ(clash.error, "ERROR puzzle id already in use: puzz_id_5");
  EXPECT_FALSE(printed("=============="));

  // Entries that bypassed the bank's checks make a record that breaks a rule: it is not printed.
  console.clear();
  std::vector<ClueBankEntry> latin;
  for (const char* a : {"abcdefghij", "bcdefghijk", "cdefghijkl", "defghijklm", "efghijklmn",
                        "fghijklmno", "ghijklmnop", "hijklmnopq"})
    latin.push_back(entry(std::string("clue ") + a, a));
  // Eight distinct entries are enough for six picks, so the run gets as far as the check of the
  // finished record. Only the start of the message is compared, which leaves open which clue and
  // rule are named.
  auto broken = gen.run(latin, storyOf(0), {});
  EXPECT_EQ(broken.error.rfind("ERROR the new record breaks a rule: clue ", 0), 0u) << broken.error;
  EXPECT_FALSE(printed("=============="));

  // Too few entries for the formation.
  console.clear();
  // The single entry fills the first two-syllable place. The second pick meets a text that is
  // already chosen and stops, which is why the message names 2.
  auto few = gen.run({entry("أداة للكتابة", "قلم")}, storyOf(0), {});
  EXPECT_EQ(few.error, "no suitable clue");
  EXPECT_EQ(console.lines().back(), "Disaster! couldn't find a clue dividable to\t2");
  EXPECT_FALSE(printed("=============="));

  // A bank emptied by the removal: no "DB[2]" line, no draw, a clean stop.
  console.clear();
  rng = ScriptedRng();
  auto none = gen.run({entry("عضو السمع", "الأذن")}, {usedRecord("s", {entry("عضو السمع", "الأذن")})}, {});
  EXPECT_EQ(none.error, "no suitable clue");
  EXPECT_FALSE(printed("DB[2]"));
  EXPECT_EQ(rng.ranges.size(), 1u);  // the formation only
}

TEST(ClueDbFile, AlternatingLinesTrimmedAndALoneLastClueDropped) {
  testing_support::TempDir dir;
  // This has to come before the file is written, as it tests the error for a missing one.
  EXPECT_EQ(maker::readClueDbFile(dir.path()).error, (dir.path() / "cluedb.txt").string() + ": cannot be read");
  std::ofstream(dir.path() / "cluedb.txt", std::ios::binary)
      << "  عاصمة فرنسا \r\n\tباريس\nملك الغابة\nالأسد \nبلا جواب\n";
  auto r = maker::readClueDbFile(dir.path());
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.value->size(), 2u);
  EXPECT_EQ((*r.value)[0].clue, "عاصمة فرنسا");
  EXPECT_EQ((*r.value)[0].answer, "باريس");
  EXPECT_EQ((*r.value)[1].clue, "ملك الغابة");
  EXPECT_EQ((*r.value)[1].answer, "الأسد");
  EXPECT_EQ((*r.value)[1].line, 3u);
}

TEST(GeneratorOnProjectData, PrintsARecordThatLoadsAndPassesTheChecks) {
  plat::Console console(false);
  auto paths = maker::pathsUnder(SC_SOURCE_DIR);
  // The result hangs on the project's own bank and lists, so an edit to them can make seed 7 yield
  // an ambiguous puzzle, and the command then returns 1.
  auto outcome = maker::generateCommand(console, paths, 7);
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(console.lines().back(), "MAIN MAKER END");
  EXPECT_FALSE(startsALine(console, "check error ")) << "seed 7 gives an unambiguous puzzle";
  std::string block;
  for (const auto& l : console.lines())
    if (l.rfind("\n\t-----\n\t", 0) == 0) block = l.substr(9);
  ASSERT_FALSE(block.empty());
  auto storyText = plat::Files::readFile(paths.story);
  ASSERT_TRUE(storyText);
  auto list = core::parsePuzzleList(*storyText + block + "\n");
  ASSERT_TRUE(list) << list.error;
  for (const auto& r : *list.value) EXPECT_EQ(core::checkRecord(r), std::nullopt) << r.puzzleId;
  // Same seed, same puzzle.
  plat::Console again(false);
  // The second run gives the same id only because the first left the story list as it was; a
  // record added to it would have moved the number on by one.
  ASSERT_EQ(maker::generateCommand(again, paths, 7).status, 0);
  EXPECT_EQ(again.lines(), console.lines());
}

TEST(ShippedLists, EveryRecordKeepsTheRulesAndPassesTheAmbiguityCheck) {
  auto paths = maker::pathsUnder(SC_SOURCE_DIR);
  plat::Console console(false);
  auto outcome = maker::checkCommand(console, paths);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_FALSE(startsALine(console, "check error "));
  EXPECT_FALSE(startsALine(console, "record error"));
  EXPECT_EQ(console.lines().back().rfind("check summary: ", 0), 0u);
  for (const auto& file : {paths.story, paths.daily}) {
    auto list = core::loadPuzzleList(file);
    ASSERT_TRUE(list) << list.error;
    // Without a minimum size, an empty list would pass the loop below with nothing checked.
    EXPECT_GE(list.value->size(), 3u);
    for (const auto& r : *list.value) EXPECT_EQ(core::checkRecord(r), std::nullopt) << r.puzzleId;
  }
}

TEST(ListRecordCheck, ReportsBrokenRecordsAndIdsOverBothLists) {
  using testing_support::sample16;
  using testing_support::sample20;
  PuzzleRecord five = sample16("p2");
  five.clues.pop_back();
  PuzzleRecord noId = sample20("");
  const core::PuzzleList story = {sample16("id_tut1"), five, sample20("id_1"), noId};
  const core::PuzzleList daily = {sample16("id_1"), sample20("id_2")};
  plat::Console console(false);
  // Positions count from 1 within each list, while ids are compared across both: id_1 is accepted
  // as story 3 and reported when daily 1 repeats it. The return value is the number of faults,
  // here one each for the clue count, the empty id and the repeated id.
  EXPECT_EQ(maker::checkListRecords(console, story, daily), 3u);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                 "record error\tstory 2\tp2\tpuzzle==6",
                                 "record error\tstory 4\t\tempty id",
                                 "record error\tdaily 1\tid_1\tid already used by story 3",
                             }));
  console.clear();
  EXPECT_EQ(maker::checkListRecords(console, {sample16("id_tut1")}, {sample20("id_1")}), 0u);
  EXPECT_TRUE(console.lines().empty());
}

TEST(CheckCommand, FailsOnABrokenOrAmbiguousRecordAndEndsWithASummary) {
  testing_support::FixtureProject project;
  const auto paths = maker::pathsUnder(project.root());
  plat::Console console(false);
  auto clean = maker::checkCommand(console, paths);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(console.lines().back(), "check summary: 2 records (1 story, 1 daily), 0 ambiguous, 0 breaking a rule");

  // A five-clue record and an ambiguous one: the console lines of the checks, then the summary.
  PuzzleRecord five = testing_support::sample20("id_2");
  five.clues.pop_back();
  // Keeps the rules, but its pool spells "أسد" both as أ|سد and as أس|د.
  PuzzleRecord twice = testing_support::sample16("id_3");
  twice.clues[3] = testing_support::clue("أبو الأشبال", {{"أ", "س"}, {"د"}});
  // An ambiguous record passes checkRecord, so the two kinds of fault are found by separate checks
  // and counted apart in the summary.
  ASSERT_EQ(core::checkRecord(twice), std::nullopt);
  project.daily.push_back(five);
  project.daily.push_back(twice);
  // checkCommand reads the files under paths, so records added in memory count only after this
  // call.
  project.writeLists();
  console.clear();
  auto found = maker::checkCommand(console, paths);
  EXPECT_EQ(found.status, 1);
  EXPECT_TRUE(startsALine(console, "check error \tid_3\t"));
  EXPECT_TRUE(console.contains("record error\tdaily 2\tid_2\tpuzzle==6"));
  EXPECT_EQ(console.lines().back(), "check summary: 4 records (1 story, 3 daily), 1 ambiguous, 1 breaking a rule");

  // A list that does not load stops the command.
  std::ofstream(paths.daily, std::ios::binary) << "{";
  // The load error comes back in the outcome's message, which opens with the path of the list and
  // the line where parsing failed.
  auto stopped = maker::checkCommand(console, paths);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.message.rfind(paths.daily.string() + ": line 1: ", 0), 0u) << stopped.message;
}

TEST(GenerateCommand, AnAmbiguousNewPuzzleIsPrintedAndFails) {
  testing_support::FixtureProject project;
  plat::Console console(false);
  // The fixture bank holds answers of one repeated letter, so the ambiguity does not depend on
  // what seed 3 draws. Unlike a record that breaks a rule, an ambiguous one is still printed, and
  // the closing line follows even though the status is 1.
  auto outcome = maker::generateCommand(console, maker::pathsUnder(project.root()), 3);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.message.rfind("puzz_id_2 is ambiguous: ", 0), 0u) << outcome.message;
  EXPECT_TRUE(startsALine(console, "check error \tpuzz_id_2\t"));
  EXPECT_TRUE(startsALine(console, "=============="));
  EXPECT_EQ(console.lines().back(), "MAIN MAKER END");
}
