// Whole `maker generate` and `maker check` runs over synthetic data of the real size (a bank of
// 4,000 pairs, 600 used puzzles), each beside a baseline that only reads and parses the same files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "banks/clues_raw.hpp"
#include "core/model/puzzle_list.hpp"
#include "maker/commands.hpp"
#include "platform/base/files.hpp"

namespace {

// Each letter takes more than one byte in UTF-8, so the table holds strings, not chars. Its 28
// entries match the 0 to 27 range that word() draws from.
const char* kLetters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
                          "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};

// Writes the input files into a folder named after the process id and removes it at the end. The
// constructor builds the bank first, because the used puzzles are cut from its entries.
struct Fixture {
  std::filesystem::path dir;
  maker::MakerPaths paths;

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("maker_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Starts from the default paths, then points the ones set below into the temporary folder. A
    // path not set here keeps its default.
    paths = maker::defaultPaths();
    paths.bank = dir / "clues_raw.tsv";
    paths.whitelist = dir / "whitelist.tsv";
    paths.story = dir / "puzzles.txt";
    paths.daily = dir / "daily_puzzles.txt";
    paths.documents = dir;

    // A fixed seed gives the same data on every run of one build, so figures can be compared. The
    // standard leaves the distribution's algorithm open, so another standard library may produce
    // other data.
    std::mt19937 gen(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    auto word = [&](int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += kLetters[pick(0, 27)];
      return s;
    };
    std::vector<banks::ClueBankEntry> bank;
    std::string bankText;
    for (int i = 0; i < 4000; ++i) {
      std::string clue = word(pick(3, 8)) + " " + word(pick(3, 9)) + " " + word(pick(2, 7));
      int n = pick(3, 12);
      // About one in ten of the answers with 6 or more letters becomes two words. The letter count
      // stays n: for 7 the words have 3 and 4 letters.
      std::string answer = (n >= 6 && pick(0, 9) == 0) ? word(n / 2) + " " + word(n - n / 2) : word(n);
      bankText += clue + "\t" + answer + "\n";
      bank.push_back({clue, banks::strToArr(answer)});
    }
    std::ofstream(paths.bank, std::ios::binary) << bankText;
    std::ofstream(paths.whitelist, std::ios::binary) << "\t0\n";

    // 600 used puzzles made of the bank's first 3,600 entries.
    core::PuzzleList story;
    for (int p = 0; p < 600; ++p) {
      core::PuzzleRecord r{"puzz_id_" + std::to_string(p + 1), {}};
      for (int c = 0; c < 6; ++c) {
        // Six consecutive entries for each puzzle, none used twice: puzzle 0 takes 0 to 5 and
        // puzzle 599 takes 3594 to 3599. The last 400 entries stay out of the used puzzles.
        const auto& e = bank[static_cast<std::size_t>(p * 6 + c)];
        core::ClueRecord clue{e.clue, e.answer, {}};
        std::size_t k = e.answer.size() <= 6 ? 2 : e.answer.size() <= 9 ? 3 : 4;
        std::size_t at = 0;
        for (std::size_t s = 0; s < k; ++s) {
          // Shares what is left evenly among the pieces still to cut, so the last piece ends
          // exactly at the answer's end. For 8 elements k is 3, and the lengths are 8/3 = 2, 6/2 =
          // 3 and 3/1 = 3.
          std::size_t len = (e.answer.size() - at) / (k - s);
          clue.syllables.emplace_back(e.answer.begin() + static_cast<std::ptrdiff_t>(at),
                                      e.answer.begin() + static_cast<std::ptrdiff_t>(at + len));
          at += len;
        }
        r.clues.push_back(std::move(clue));
      }
      story.push_back(std::move(r));
    }
    std::ofstream(paths.story, std::ios::binary) << core::printPuzzleList(story);
    // Opening the stream creates the file even though nothing is put in it, so the daily list
    // exists and is empty.
    std::ofstream(paths.daily, std::ios::binary) << "";
  }
  ~Fixture() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(dir, ec);
  }
};

// Built on the first call and shared by the benchmarks. They call it before their timing loops, so
// making the data is not in the figures.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Generate(benchmark::State& state) {
  auto& f = fixture();
  // The seed rises with each pass, so the figure covers different puzzles. Each call of the
  // benchmark starts again from 1.
  std::uint64_t seed = 1;
  for (auto _ : state) {
    // A new console for each pass, or the end line of an earlier run would satisfy the check
    // below.
    plat::Console console(false);
    auto outcome = maker::generateCommand(console, f.paths, seed++);
    // An ambiguous puzzle still ran to the end; only a stop spoils the figure.
    if (!console.contains("MAIN MAKER END")) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(console.lines().size());
  }
}

// Reading and parsing the generator's input files, and nothing else.
void BM_GenerateInputsOnly(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto bank = banks::readBankFile(f.paths.bank);
    auto wl = banks::readWhitelistFile(f.paths.whitelist);
    auto story = core::loadPuzzleList(f.paths.story);
    auto daily = core::loadPuzzleList(f.paths.daily);
    if (!bank || !wl || !story || !daily) state.SkipWithError("fixture did not load");
    benchmark::DoNotOptimize(bank.value->size() + story.value->size());
  }
}

void BM_Check(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    plat::Console console(false);
    auto outcome = maker::checkCommand(console, f.paths);
    // Here any message at all counts as a failure, unlike in BM_Generate, which looks for the end
    // line.
    if (!outcome.message.empty()) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(console.lines().size());
  }
}

// Loads just the story and daily lists, with no bank or whitelist, as the baseline to set beside
// BM_Check.
void BM_CheckInputsOnly(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto story = core::loadPuzzleList(f.paths.story);
    auto daily = core::loadPuzzleList(f.paths.daily);
    if (!story || !daily) state.SkipWithError("fixture did not load");
    benchmark::DoNotOptimize(story.value->size());
  }
}

}  // namespace

BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_GenerateInputsOnly)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckInputsOnly)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
