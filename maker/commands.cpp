/*
 * Locates the project's data files and runs the tool's commands on them. A command gets its files
 * through a MakerPaths, loads what it needs, hands it to the generator, checker, exporter or
 * converter, and turns the result into an Outcome. Errors travel as strings and become status 1
 * here. No state is kept between commands.
 */
#include "maker/commands.hpp"

#include <charconv>
#include <ctime>
#include <system_error>

#include "banks/tmp.hpp"
#include "maker/daily_exporter.hpp"

namespace maker {

namespace fs = std::filesystem;

MakerPaths pathsUnder(const fs::path& root) {
  // The values are matched to the fields of MakerPaths by position, so their order must follow its
  // declaration. The "." does not depend on the root and stays relative to the working directory.
  return MakerPaths{root / "banks/clues_raw.tsv",   root / "banks/whitelist.tsv",
                    root / "data/puzzles.txt",      root / "maker/daily_puzzles.txt",
                    fs::path("."),                  root / "banks/seven_clues.tsv"};
}

bool isProjectFolder(const fs::path& dir) {
  std::error_code ec;
  // An empty path is refused first, since joining it would test the working directory instead. The
  // error code overload turns a failed lookup into false rather than an exception.
  return !dir.empty() && fs::is_regular_file(dir / "banks/clues_raw.tsv", ec);
}

std::optional<fs::path> findProjectFolder(const fs::path& workingDir, const fs::path& executable) {
  if (isProjectFolder(workingDir)) return workingDir;
  for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (isProjectFolder(dir)) return dir;
    // The parent of "/" is "/" itself, so without this stop the climb would never end. A relative
    // path shrinks to an empty one and ends through the loop condition.
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}

MakerPaths defaultPaths() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // An empty path stands for an unknown one: isProjectFolder refuses it, and the search goes on
  // from the executable.
  if (ec) cwd.clear();
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe.clear();
  return pathsUnder(findProjectFolder(cwd, exe).value_or(fs::path()));
}

namespace {

// A given seed is returned on every call, while without one each call reads the clock anew.
std::function<std::uint64_t()> seedSource(std::optional<std::uint64_t> seed) {
  if (seed) return [s = *seed] { return s; };
  return [] { return static_cast<std::uint64_t>(std::time(nullptr)); };
}

Outcome fromError(const std::optional<std::string>& error) {
  return error ? Outcome::fail(*error) : Outcome{};
}

}  // namespace

Outcome generateCommand(plat::Console& console, const MakerPaths& paths,
                        std::optional<std::uint64_t> seed) {
  auto seconds = seedSource(seed);
  PlatRng rng(seconds());
  auto made = runMaker(console, rng, seconds, paths);
  if (!made) return Outcome::fail(made.error);
  console.print("MAIN MAKER END");
  // An ambiguous puzzle is tested for after the end line, so the run prints its normal ending and
  // still returns status 1.
  if (made.value->ambiguousClues > 0)
    return Outcome::fail(made.value->record.puzzleId + " is ambiguous: " +
                         std::to_string(made.value->ambiguousClues) + " clue(s) reported");
  return {};
}

Outcome checkCommand(plat::Console& console, const MakerPaths& paths) {
  maker_dividability division(console);
  auto story = core::loadPuzzleList(paths.story);
  if (!story) return Outcome::fail(story.error);
  // Both lists are loaded before either check starts, so a fault in the daily file stops the
  // command before the story list is checked.
  auto daily = core::loadPuzzleList(paths.daily);
  if (!daily) return Outcome::fail(daily.error);
  const std::size_t ambiguous = checkExistingPuzzles(console, division, *story.value, *daily.value);
  const std::size_t broken = checkListRecords(console, *story.value, *daily.value);
  const std::size_t s = story.value->size(), d = daily.value->size();
  console.line("check summary: " + std::to_string(s + d) + " records (" + std::to_string(s) +
               " story, " + std::to_string(d) + " daily), " + std::to_string(ambiguous) +
               " ambiguous, " + std::to_string(broken) + " breaking a rule");
  return {ambiguous + broken > 0 ? 1 : 0, {}};
}

Outcome exportCommand(plat::Console& console, const MakerPaths& paths, std::string_view number,
                      std::optional<std::uint64_t> seed) {
  auto daily = core::loadPuzzleList(paths.daily);
  if (!daily) return Outcome::fail(daily.error);
  std::int64_t n = 0;
  const char* first = number.data();
  const char* last = first + number.size();
  auto [end, ec] = std::from_chars(first, last, n);
  // Parsing "12x" stops at the x and leaves end short of last. "-3" is a whole number and passes
  // here; the exporter's range test refuses it.
  if (end != last || number.empty() || ec == std::errc::invalid_argument)
    return Outcome::fail("ERROR not a whole number: " + std::string(number));
  // On overflow from_chars leaves n at 0, so going on would complain about puzzle 0 instead of the
  // number typed.
  if (ec == std::errc::result_out_of_range)  // a position no list reaches, shown as typed
    return Outcome::fail("ERROR no daily puzzle " + std::string(number) + " (the list holds " +
                         std::to_string(daily.value->size()) + ")");
  plat::Random random(seed ? *seed : plat::Random::entropy64());
  daily_exporter exporter(console, random, *daily.value, paths.documents);
  return fromError(exporter.run(n));
}

Outcome convertCommand(plat::Console& console, const MakerPaths& paths) {
  auto blocks = banks::readSevenClueFile(paths.sevenClues);
  if (!blocks) return Outcome::fail(blocks.error);
  return fromError(banks::runConverter(console, *blocks.value, paths.sevenClues.string()));
}

}  // namespace maker
