// The puzzle-making tool: builds a new puzzle from the clue bank, checks the puzzle lists,
// converts the seven-clue list and exports daily puzzle files.
#include <CLI/CLI.hpp>

#include <iostream>

#include "maker/commands.hpp"
#include "maker/daily_exporter.hpp"

namespace {

// One instance is shared by the main command and all subcommands. The paths begin as the defaults
// and change only where an option is given; an empty seed means that none was asked for.
struct Options {
  maker::MakerPaths paths = maker::defaultPaths();
  std::optional<std::uint64_t> seed;
};

// Called for the main command and for each subcommand with the same Options, so an option may
// stand on either side of the subcommand's name: "--seed 5 generate" and "generate --seed 5" fill
// the same field.
void addDataOptions(CLI::App& app, Options& o) {
  app.add_option("--bank", o.paths.bank, "clue bank (clue<TAB>answer per line)")
      ->capture_default_str();
  app.add_option("--whitelist", o.paths.whitelist, "duplicate whitelist (answer<TAB>number)")
      ->capture_default_str();
  app.add_option("--story", o.paths.story, "story puzzle list")->capture_default_str();
  app.add_option("--daily", o.paths.daily, "daily puzzle list")->capture_default_str();
  app.add_option("--docs", o.paths.documents, "documents folder the daily files go to")
      ->capture_default_str();
  app.add_option("--seven", o.paths.sevenClues, "older seven-clue list")->capture_default_str();
  app.add_option("--seed", o.seed, "seed that makes the run repeatable");
}

// Prints a message only if there is one, on the error stream, and passes the command's status on
// as the exit status.
int finish(const maker::Outcome& outcome) {
  if (!outcome.message.empty()) std::cerr << "maker: " << outcome.message << '\n';
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Puzzle-making tool. Without a subcommand it runs generate. The data paths below "
               "are those of the project folder the tool runs from, or else of the one it lies in."};
  addDataOptions(app, o);
  // No subcommand or exactly one; two on the same command line are a parse error.
  app.require_subcommand(0, 1);
  CLI::App* generate = app.add_subcommand("generate", "build one new story puzzle from the bank");
  addDataOptions(*generate, o);
  CLI::App* check = app.add_subcommand("check", "ambiguity and record checks of the story and daily lists");
  addDataOptions(*check, o);
  CLI::App* exporter = app.add_subcommand("export", "write daily puzzle N as the file puzz_N.txt");
  // Kept as typed, so a number too large for any list is reported as it was given.
  std::string number = std::to_string(maker::daily_exporter::kRunNumber);
  // number already holds its default here, which capture_default_str needs in order to show it in
  // the help text.
  exporter->add_option("N", number, "position in the daily list")->capture_default_str();
  addDataOptions(*exporter, o);
  CLI::App* convert = app.add_subcommand("convert7", "print the seven-clue list as bank lines");
  addDataOptions(*convert, o);
  CLI11_PARSE(app, argc, argv);

  plat::Console console;
  // A subcommand tests true when it was on the command line. generate has no test of its own:
  // named or left out, it is what remains at the end.
  if (*check) return finish(maker::checkCommand(console, o.paths));
  if (*exporter) return finish(maker::exportCommand(console, o.paths, number, o.seed));
  if (*convert) return finish(maker::convertCommand(console, o.paths));
  return finish(maker::generateCommand(console, o.paths, o.seed));
}
