/*
 * Exports a daily puzzle, chosen by a number counted from 1, as an encoded text file and reads
 * such files back. The fixture loads the shipped list, cuts it to four records and gives each test
 * its own folder, console and random source. Tests then change the list as needed, export, and
 * compare the decoded file with the record it came from. Failures are returned as messages, and
 * the tests also check that nothing misleading was printed or left on disk. The last tests import
 * broken texts and drive the same export through the typed command.
 */
#include "maker/daily_exporter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comm/base/zelkor_encode.hpp"
#include "maker/commands.hpp"
#include "platform/base/files.hpp"
#include "support/temp_dir.hpp"

using maker::daily_exporter;

namespace {

struct ExportTest : ::testing::Test {
  testing_support::TempDir dir;
  plat::Console console{false};
  plat::Random random{3};
  core::PuzzleList daily;
  void SetUp() override {
    auto list = core::loadPuzzleList(SC_SOURCE_DIR "/maker/daily_puzzles.txt");
    // A fatal check, since the next line reads the value.
    ASSERT_TRUE(list) << list.error;
    daily = *list.value;
    // Four records whatever the shipped list holds.
    ASSERT_GE(daily.size(), 4u);
    // Keeps the "list holds 4" messages fixed. The size was checked first because resize would
    // fill a shorter list with empty records.
    daily.resize(4);
  }
  // Made on request, so that a test can alter daily or the folder beforehand.
  daily_exporter exporter() { return daily_exporter(console, random, daily, dir.path()); }
  std::optional<std::string> file(std::int64_t n) {
    return plat::Files::readFile(dir.path() / daily_exporter::fileName(n));
  }
};

}  // namespace

TEST_F(ExportTest, FileDecodesToTheRecordElementByElement) {
  // A two-word answer keeps its " " element through the round trip.
  std::size_t two = 0;
  while (daily[1].clues[two].syllables.size() != 2) ++two;
  // Takes the place of a clue that also has two syllables, which keeps the record's total valid.
  // The search above has no end of its own, so daily[1] must contain such a clue.
  daily[1].clues[two] = core::ClueRecord{"عاصمة الإمارات", banks::strToArr("أبو ظبي"),
                                         {banks::strToArr("أبو"), banks::strToArr(" ظبي")}};
  ASSERT_EQ(core::checkRecord(daily[1]), std::nullopt);
  auto ex = exporter();
  ASSERT_EQ(ex.exportPuzzle(2), std::nullopt);
  auto text = file(2);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find('\n'), std::string::npos);
  // Decoded here step by step, and once more through importPuzzle below, so a mistake shared by
  // export and import would still show.
  auto clear = comm::dec(*text);
  ASSERT_TRUE(clear);
  auto back = core::recordFromText(*clear);
  ASSERT_TRUE(back) << back.error;
  // Puzzle 2 is daily[1].
  EXPECT_EQ(*back.value, daily[1]);
  EXPECT_EQ(back.value->clues[two].answer[3], " ");
  EXPECT_EQ(daily_exporter::importPuzzle(*text).value, daily[1]);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"Exporting \t2"}));
}

TEST_F(ExportTest, TheRunExportsReadsBackAndShowsTheSixthClue) {
  // run() without a number exports puzzle 66, so the list has to reach that far. The four records
  // are repeated in turn, and each copy gets an id from its position, the fifth being id_5.
  while (daily.size() < 66) {
    daily.push_back(daily[daily.size() % 4]);
    daily.back().puzzleId = "id_" + std::to_string(daily.size());
  }
  auto ex = exporter();
  ASSERT_EQ(ex.run(), std::nullopt);
  const auto path = dir.path() / "puzz_66.txt";
  auto first = file(66);
  ASSERT_TRUE(first);
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{"zelkor\t" + std::string(daily_exporter::kSample),
                                      "Exporting \t66", "Contents of " + path.string() + "\n" + *first,
                                      daily[65].clues[5].text}));
  // A second export replaces the file; both contents decode to the same record.
  ASSERT_EQ(ex.run(), std::nullopt);
  auto second = file(66);
  ASSERT_TRUE(second);
  // The two texts are compared by the record they decode to, not letter by letter.
  EXPECT_EQ(daily_exporter::importPuzzle(*first).value, daily_exporter::importPuzzle(*second).value);
  std::size_t files = 0;
  // Counts every entry in the folder, so a working file left beside the export would make it 2.
  // The cast to void only marks e as used.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += (void(e), 1);
  EXPECT_EQ(files, 1u);

  // A documents directory given relative to the working directory still shows the full path.
  console.clear();
  daily_exporter relative(console, random, daily, std::filesystem::relative(dir.path()));
  ASSERT_EQ(relative.run(), std::nullopt);
  // Guards the access to the third line below, which follows the sample and the "Exporting" line.
  ASSERT_GE(console.lines().size(), 3u);
  const std::string full = std::filesystem::weakly_canonical(path).string();
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the text.
  EXPECT_EQ(console.lines()[2].rfind("Contents of " + full + "\n", 0), 0u) << console.lines()[2];
}

TEST_F(ExportTest, RefusesWhatItCannotExport) {
  auto ex = exporter();
  EXPECT_EQ(ex.exportPuzzle(0), "ERROR no daily puzzle 0 (the list holds 4)");
  EXPECT_EQ(ex.exportPuzzle(5), "ERROR no daily puzzle 5 (the list holds 4)");
  // Changed after the exporter was made, and still seen by it: the exporter works on the fixture's
  // list, not on a copy of its own.
  daily[2].clues.pop_back();
  EXPECT_EQ(ex.exportPuzzle(3), "ERROR daily puzzle 3 (id_3) breaks a rule: puzzle==6");
  // Refusal comes before the "Exporting" line and before the file is touched.
  EXPECT_TRUE(console.lines().empty());
  EXPECT_FALSE(file(3));
}

TEST_F(ExportTest, AFailedWriteIsAFailureAndNoOlderFileIsShown) {
  // An older export stands where the new file should go, but cannot be replaced.
  std::filesystem::create_directory(dir.path() / "puzz_1.txt");
  auto ex = exporter();
  auto err = ex.run(1);
  ASSERT_TRUE(err);
  // Only the start is fixed; whatever follows the path is left open.
  EXPECT_EQ(err->rfind("File error: " + (dir.path() / "puzz_1.txt").string() + ": ", 0), 0u) << *err;
  // A run whose write failed must stop there, or it could present old contents as the new export.
  for (const auto& l : console.lines()) EXPECT_EQ(l.rfind("Contents of", 0), std::string::npos);

  // A documents folder that is missing, or is a file, is named as such.
  daily_exporter nowhere(console, random, daily, dir.path() / "missing");
  EXPECT_EQ(nowhere.exportPuzzle(1), "File error: " + (dir.path() / "missing").string() + ": no such folder");
  std::ofstream(dir.path() / "plain.txt") << "x";
  daily_exporter onAFile(console, random, daily, dir.path() / "plain.txt");
  EXPECT_EQ(onAFile.exportPuzzle(1), "File error: " + (dir.path() / "plain.txt").string() + ": not a folder");
}

TEST(DailyImport, BrokenFilesStopWithAMessage) {
  core::PuzzleRecord five{"id_9", {}};
  auto full = core::loadPuzzleList(SC_SOURCE_DIR "/maker/daily_puzzles.txt");
  ASSERT_TRUE(full);
  five = (*full.value)[0];
  five.clues.resize(5);
  // Each case gets one step further than the one before: it cannot be decoded, is not JSON, has
  // the wrong shape, and finally has the right shape but only five clues.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"!!!", "not a daily file: cannot be decoded"},
      {comm::encWithDigits("{\"puzzleId\":", 1, 2), "not a daily puzzle: not JSON"},
      {comm::encWithDigits("{\"puzzleId\":\"x\",\"clues\":5}", 1, 2),
       "not a daily puzzle: clues is not a list"},
      {comm::encWithDigits(plat::dumpJson(core::toJson(five)), 4, 4),
       "daily puzzle breaks a rule: puzzle==6"},
  };
  for (const auto& c : cases) {
    auto r = daily_exporter::importPuzzle(c.text);
    EXPECT_FALSE(r.value.has_value());
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(DailyExportCommand, WritesTheFileForNAndRefusesOtherNumbersAsTyped) {
  testing_support::TempDir dir;
  plat::Console console(false);
  auto paths = maker::pathsUnder(SC_SOURCE_DIR);
  // Redirected before the command runs, so the export lands in the temporary folder and not under
  // the source tree.
  paths.documents = dir.path();
  ASSERT_TRUE(maker::exportCommand(console, paths, "3", 5).ok());
  auto text = plat::Files::readFile(dir.path() / "puzz_3.txt");
  ASSERT_TRUE(text);
  auto list = core::loadPuzzleList(paths.daily);
  ASSERT_TRUE(list);
  EXPECT_EQ(daily_exporter::importPuzzle(*text).value, (*list.value)[2]);
  // Built from the real size of the list, so the messages stay right when puzzles are added to it.
  const std::string holds = " (the list holds " + std::to_string(list.value->size()) + ")";
  // The first entry is one past the end, the nearest number that must be refused. A text that
  // merely begins with digits, such as 12abc, is not cut down to 12, and an empty one is not read
  // as 0.
  const std::pair<std::string, std::string> refused[] = {
      {std::to_string(list.value->size() + 1), "ERROR no daily puzzle " + std::to_string(list.value->size() + 1) + holds},
      // Past the range of any whole number type: shown as typed, not as the largest number.
      {"99999999999999999999", "ERROR no daily puzzle 99999999999999999999" + holds},
      {"-99999999999999999999", "ERROR no daily puzzle -99999999999999999999" + holds},
      {"0", "ERROR no daily puzzle 0" + holds},
      {"12abc", "ERROR not a whole number: 12abc"},
      {"", "ERROR not a whole number: "},
  };
  for (const auto& [typed, message] : refused) {
    auto outcome = maker::exportCommand(console, paths, typed, 5);
    EXPECT_EQ(outcome.status, 1) << typed;
    EXPECT_EQ(outcome.message, message);
  }
}
