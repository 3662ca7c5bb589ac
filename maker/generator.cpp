/*
 * Builds a new puzzle from bank clues that the story and daily lists have not used, and checks the
 * records already in those lists. runMaker loads the bank and both lists, stops at the first load
 * error and hands them to Generator::run. That drops used clues from bank_, picks a formation,
 * calls pickClue once per clue and wraps the shuffled result in a record. One Rng serves the
 * formation, the clue picks, the divisions and the shuffle, so changing the order of those calls
 * changes what a seed gives.
 */
#include "maker/generator.hpp"

#include <unordered_map>

#include "platform/base/files.hpp"

namespace maker {

using banks::ClueBankEntry;
using core::ClueRecord;
using core::PuzzleRecord;
using plat::Json;

// The remainder counts the stories in the unfinished pack, so adding 1 gives the new puzzle's
// place: 9 stories give place 10 and 16, 10 give place 11 and 20, and 20 give place 1 and 16
// again.
int syllableTotalFor(std::size_t storyCount) { return (storyCount % 20) + 1 <= 10 ? 16 : 20; }

// Each row has six clues whose syllables add up to the total: {1, 2, 3} is 1*2 + 2*3 + 3*4 = 20,
// and {3, 2, 1} is 6 + 6 + 4 = 16. Keep both sums when changing a row. A total other than 20 gets
// the rows for 16.
const std::array<Formation, 3>& formationsFor(int total) {
  static const std::array<Formation, 3> twenty = {{{0, 4, 2}, {1, 2, 3}, {2, 0, 4}}};
  static const std::array<Formation, 3> sixteen = {{{2, 4, 0}, {3, 2, 1}, {4, 0, 2}}};
  return total == 20 ? twenty : sixteen;
}

std::size_t Generator::removeUsedClues(std::vector<ClueBankEntry>& bank,
                                       const core::PuzzleList& used) {
  // The zero byte keeps the two parts apart; without it clue "ab" with answer "c" and clue "a"
  // with answer "bc" would share a key.
  auto key = [](const std::string& clue, const banks::LetterArray& answer) {
    return clue + '\0' + banks::joinLetters(answer);
  };
  // Positions of each (clue, answer) in bank order, and how many of them are gone.
  std::unordered_map<std::string, std::pair<std::vector<std::size_t>, std::size_t>> index;
  index.reserve(bank.size());
  for (std::size_t i = 0; i < bank.size(); ++i)
    index[key(bank[i].clue, bank[i].answer)].first.push_back(i);
  std::vector<bool> gone(bank.size(), false);
  std::size_t removed = 0;
  for (const auto& record : used)
    for (const auto& clue : record.clues) {
      auto it = index.find(key(banks::trim(clue.text), clue.answer));
      if (it == index.end()) continue;
      auto& [positions, taken] = it->second;
      // Each use takes one copy: with two equal bank entries and three uses, the first two uses
      // remove both, and the third removes nothing and is not counted.
      if (taken == positions.size()) continue;
      gone[positions[taken++]] = true;
      ++removed;
    }
  std::size_t w = 0;
  for (std::size_t i = 0; i < bank.size(); ++i)
    if (!gone[i]) {
      if (w != i) bank[w] = std::move(bank[i]);
      ++w;
    }
  bank.resize(w);
  return removed;
}

ClueRecord Generator::getPreparedClue(const ClueBankEntry& entry, const Division& division) {
  console_.print("getPreparedClue", banks::toJson(entry), toJson(division));
  ClueRecord c;
  c.text = entry.clue;
  c.answer = entry.answer;
  std::size_t at = 0;
  // The lengths must not add up to more than the answer's size, or the iterators run past its end.
  // {2, 1, 3} on six elements cuts [0, 2), [2, 3) and [3, 6).
  for (int len : division) {
    auto n = static_cast<std::size_t>(len);
    c.syllables.emplace_back(entry.answer.begin() + static_cast<std::ptrdiff_t>(at),
                             entry.answer.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  console_.print("getPreparedClue res", core::toJson(c));
  return c;
}

// Draws a random start and walks the bank once round from there, so an entry that fits is found
// wherever it stands, and an empty result means that none fits k beside the chosen clues.
std::optional<ClueRecord> Generator::pickClue(int k, const std::vector<ClueRecord>& chosen) {
  const auto n = static_cast<std::int64_t>(bank_.size());
  if (n == 0) return std::nullopt;  // nothing to draw from
  const std::int64_t r = rng_.uniform(1, n);
  for (std::int64_t i = 0; i < n; ++i) {
    // Positions count from 1 and wrap: n = 5 and r = 4 visit 4, 5, 1, 2, 3.
    const std::int64_t pos = (r - 1 + i) % n + 1;
    console_.print("index", static_cast<long long>(pos));
    const ClueBankEntry& e = bank_[static_cast<std::size_t>(pos - 1)];
    bool taken = false;
    const banks::LetterArray bare = banks::withoutSpaces(e.answer);
    for (const auto& c : chosen)
      // Two equal answers in one puzzle would make one clue spell the other.
      if (c.text == e.clue || banks::withoutSpaces(c.answer) == bare) taken = true;
    if (taken) continue;
    if (auto d = div_.getDivision(e, k, rng_)) return getPreparedClue(e, *d);
  }
  return std::nullopt;
}

Result<PuzzleRecord> Generator::run(std::vector<ClueBankEntry> bank, const core::PuzzleList& story,
                                    const core::PuzzleList& daily) {
  using R = Result<PuzzleRecord>;
  ambiguous_ = 0;
  bank_ = std::move(bank);
  console_.print("raw clues DB", bank_.size());
  const std::size_t S = story.size();
  console_.print("builtPuzzles story mode", S);

  core::PuzzleList used(story);
  used.insert(used.end(), daily.begin(), daily.end());
  const std::size_t removed = removeUsedClues(bank_, used);
  console_.print("removed used clues DB", removed);
  console_.print("remaining #DB", bank_.size());

  const int T = syllableTotalFor(S);
  if (!bank_.empty())
    console_.print("DB[2]", bank_.front().answer.size(), core::toJson(bank_.front().answer));

  rng_.seed(seconds_());
  const auto& forms = formationsFor(T);
  const Formation& f = forms[static_cast<std::size_t>(rng_.uniform(1, 3) - 1)];
  console_.print("selected formation", Json::array({f[0], f[1], f[2]}));

  std::vector<ClueRecord> chosen;
  // Slot k - 2 of the formation holds the count for k syllables, so {2, 4, 0} asks for two clues
  // of 2, four of 3 and none of 4.
  for (int k = 2; k <= 4; ++k)
    for (int i = 0; i < f[static_cast<std::size_t>(k - 2)]; ++i) {
      console_.print("adding a clue with ", k, "syllables");
      auto c = pickClue(k, chosen);
      if (!c) {
        console_.print("Disaster! couldn't find a clue dividable to", k);
        return R::fail("no suitable clue");
      }
      chosen.push_back(std::move(*c));
    }
  rng_.shuffle(chosen);

  // The id follows from the story count alone, so it can meet a daily id, or a story id when the
  // numbering has gaps; the loop below refuses such an id.
  PuzzleRecord record{"puzz_id_" + std::to_string(S + 1), std::move(chosen)};
  for (const auto* list : {&story, &daily})
    for (const auto& r : *list)
      if (r.puzzleId == record.puzzleId)
        return R::fail("ERROR puzzle id already in use: " + record.puzzleId);
  if (auto broken = core::checkRecord(record))
    return R::fail("ERROR the new record breaks a rule: " + *broken);

  console_.print("==============   Puzzle  ==================");
  console_.print("\n", "-----\n", core::printRecord(record));
  console_.print("==============================================");
  // An ambiguous clue does not reject the record; the count is kept for ambiguousClues().
  ambiguous_ = div_.checkAmbigousPuzzle(record.clues, record.puzzleId);
  return {std::move(record), {}};
}

Result<NewPuzzle> runMaker(plat::Console& console, Rng& rng,
                           std::function<std::uint64_t()> seconds, const MakerPaths& paths) {
  using R = Result<NewPuzzle>;
  console.print("Loading maker ... ");
  auto bank = banks::loadBankFiles(console, paths.bank, paths.whitelist);
  if (!bank) return R::fail(bank.error);
  maker_dividability division(console);
  auto story = core::loadPuzzleList(paths.story);
  if (!story) return R::fail(story.error);
  auto daily = core::loadPuzzleList(paths.daily);
  if (!daily) return R::fail(daily.error);
  Generator g(console, rng, division, std::move(seconds));
  auto record = g.run(std::move(*bank.value), *story.value, *daily.value);
  if (!record) return R::fail(record.error);
  return {NewPuzzle{std::move(*record.value), g.ambiguousClues()}, {}};
}

Result<std::vector<banks::BankPair>> readClueDbFile(const std::filesystem::path& resources) {
  using R = Result<std::vector<banks::BankPair>>;
  const auto path = resources / "cluedb.txt";
  auto text = plat::Files::readFile(path);
  if (!text) return R::fail(path.string() + ": cannot be read");
  std::vector<banks::BankPair> out;
  std::optional<std::pair<std::string, std::size_t>> clue;
  std::size_t start = 0, number = 0;
  const std::string_view all = *text;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    // Blank lines count too: an empty line fills a clue or answer place and shifts the pairing
    // after it. The number kept with a pair is its clue's line.
    ++number;
    std::string line = banks::trim(all.substr(start, end - start));
    start = end + 1;
    if (!clue) {
      clue.emplace(std::move(line), number);
    } else {
      out.push_back({std::move(clue->first), std::move(line), clue->second});
      clue.reset();
    }
  }
  return {std::move(out), {}};
}

std::size_t checkExistingPuzzles(plat::Console& console, maker_dividability& division,
                                 const core::PuzzleList& story, const core::PuzzleList& daily) {
  console.print("---- check existing puzzles");
  std::size_t ambiguous = 0;
  for (const auto* list : {&story, &daily})
    for (const auto& r : *list)
      if (division.checkAmbigousPuzzle(r.clues, r.puzzleId) > 0) ++ambiguous;
  return ambiguous;
}

std::size_t checkListRecords(plat::Console& console, const core::PuzzleList& story,
                             const core::PuzzleList& daily) {
  std::unordered_map<std::string, std::string> firstUse;  // id -> where it first stands
  std::size_t broken = 0;
  for (const auto& [name, list] : {std::pair{"story", &story}, std::pair{"daily", &daily}})
    for (std::size_t i = 0; i < list->size(); ++i) {
      const PuzzleRecord& r = (*list)[i];
      const std::string where = std::string(name) + " " + std::to_string(i + 1);
      std::vector<std::string> faults;
      if (auto rule = core::checkRecord(r)) faults.push_back(*rule);
      // Empty ids stay out of firstUse, so two of them are not also reported as repeats.
      // try_emplace keeps the first place, so a third use of an id names the first one too.
      if (r.puzzleId.empty()) {
        faults.push_back("empty id");
      } else if (auto [it, fresh] = firstUse.try_emplace(r.puzzleId, where); !fresh) {
        faults.push_back("id already used by " + it->second);
      }
      for (const auto& f : faults) console.print("record error", where, r.puzzleId, f);
      if (!faults.empty()) ++broken;
    }
  return broken;
}

}  // namespace maker
