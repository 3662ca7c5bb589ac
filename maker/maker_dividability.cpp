/*
 * Cuts answers into syllables of one to three elements and tests whether a puzzle's syllables
 * spell each answer in exactly one way. The constructor fills table_ once; getDivision reads it
 * for answers without a space, while answers with a space go through possibleDivisions and search.
 * checkAmbigousPuzzle uses the same search, not the table, so it can count cuts that getDivision
 * would not hand out.
 */
#include "maker/maker_dividability.hpp"

#include <algorithm>
#include <set>

namespace maker {

using plat::Json;

Json toJson(const Division& d) {
  Json j = Json::array();
  for (int v : d) j.push_back(v);
  return j;
}

Json toJson(const Cut& c) {
  Json j = Json::array();
  for (const auto& p : c) j.push_back(core::toJson(p));
  return j;
}

Json toJson(const std::vector<Cut>& cuts) {
  Json j = Json::array();
  for (const auto& c : cuts) j.push_back(toJson(c));
  return j;
}

namespace {

// Every distinct ordering of the lengths.
std::vector<Division> orders(Division d) {
  // next_permutation stops when it is back at the sorted order, so the lengths must start sorted
  // or orderings are lost. Equal lengths are not told apart: {1, 1, 2} gives three rows, not six.
  std::sort(d.begin(), d.end());
  std::vector<Division> out;
  do out.push_back(d);
  while (std::next_permutation(d.begin(), d.end()));
  return out;
}

// Each key must be the sum of its lengths, since getDivision relies on a row to cover the whole
// answer. The table is stricter than search: 1+1+1 for three letters and 1+3 for four have no row.
std::map<std::size_t, std::vector<Division>> buildTable() {
  std::map<std::size_t, std::vector<Division>> t;
  auto add = [&](std::size_t n, const Division& lengths) {
    for (auto& d : orders(lengths)) t[n].push_back(d);
  };
  add(3, {1, 2});
  add(4, {2, 2});
  add(4, {1, 1, 2});
  add(4, {1, 1, 1, 1});
  add(5, {2, 3});
  add(5, {1, 2, 2});
  add(5, {1, 1, 1, 2});
  add(6, {3, 3});
  add(6, {2, 2, 2});
  add(6, {1, 2, 3});
  add(6, {1, 1, 2, 2});
  add(7, {2, 2, 3});
  add(7, {1, 2, 2, 2});
  add(8, {2, 3, 3});
  add(8, {2, 2, 2, 2});
  add(8, {1, 2, 2, 3});
  add(9, {3, 3, 3});
  add(9, {1, 2, 3, 3});
  add(10, {2, 2, 3, 3});
  add(11, {2, 3, 3, 3});
  add(12, {3, 3, 3, 3});
  return t;
}

void search(const LetterArray& a, std::size_t pos, Cut& current, std::vector<Cut>& out) {
  // The end is tested before the piece limit; the other way round, cuts of exactly four pieces
  // would be lost. An empty array gives one empty cut.
  if (pos == a.size()) {
    out.push_back(current);
    return;
  }
  if (current.size() == 4) return;  // a fifth piece never counts
  for (std::size_t size = 1; size <= 3 && pos + size <= a.size(); ++size) {
    LetterArray piece(a.begin() + static_cast<std::ptrdiff_t>(pos),
                      a.begin() + static_cast<std::ptrdiff_t>(pos + size));
    if (!maker_dividability::noSpaceWithn(piece)) continue;
    current.push_back(std::move(piece));
    search(a, pos + size, current, out);
    current.pop_back();
  }
}

template <class T>
const T& pick(const std::vector<T>& v, Rng& rng) {
  return v[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(v.size())) - 1)];
}

}  // namespace

LetterArray maker_dividability::sampleAnswer() { return banks::strToArr("أبو ظبي"); }

maker_dividability::maker_dividability(plat::Console& console) : console_(console) {
  LetterArray sample = sampleAnswer();
  console_.print("sub 2-5", core::toJson(LetterArray(sample.begin() + 1, sample.begin() + 5)));
  console_.print("Start");
  console_.print(toJson(possibleDivisions(sample)));
  console_.print("Done");
  table_ = buildTable();
}

// A space may open or close a piece of two or three, so {"a", " "} passes while {"a", " ", "b"}
// does not.
bool maker_dividability::noSpaceWithn(const LetterArray& piece) {
  if (piece.size() == 1 && piece[0] == " ") return false;
  for (std::size_t i = 1; i + 1 < piece.size(); ++i)
    if (piece[i] == " ") return false;
  return true;
}

std::vector<Cut> maker_dividability::possibleDivisions(const LetterArray& letters) {
  std::vector<Cut> out;
  Cut current;
  search(letters, 0, current, out);
  return out;
}

std::optional<Division> maker_dividability::getDivision(const banks::ClueBankEntry& entry, int k,
                                                        Rng& rng) {
  const auto want = static_cast<std::size_t>(k);
  // Spaces count as elements here, so the lengths fit the answer as it is stored. "ab cd" with k =
  // 2 can go 2+3, with the space opening the second piece, or 3+2, with it closing the first.
  if (std::find(entry.answer.begin(), entry.answer.end(), " ") != entry.answer.end()) {
    console_.print("getDivisionWithSpace", banks::toJson(entry));
    std::vector<Cut> cuts;
    for (auto& c : possibleDivisions(entry.answer))
      if (c.size() == want) cuts.push_back(std::move(c));
    console_.print("possibleDivisions", toJson(cuts));
    if (cuts.empty()) return std::nullopt;
    Division d;
    for (const auto& p : pick(cuts, rng)) d.push_back(static_cast<int>(p.size()));
    return d;
  }
  const std::size_t n = entry.answer.size();
  console_.print("isDividable", banks::toJson(entry), "divide to", k, "ansLen", n);
  std::vector<Division> rows;
  // A length without rows, such as 2 or 13, gives no division. Seven letters with k = 3 leave the
  // three orders of {2, 2, 3}.
  if (auto it = table_.find(n); it != table_.end())
    for (const auto& d : it->second)
      if (d.size() == want) rows.push_back(d);
  if (rows.empty()) return std::nullopt;
  Json all = Json::array();
  for (const auto& d : rows) all.push_back(toJson(d));
  console_.print("possible divisions", all);
  return pick(rows, rng);
}

std::size_t maker_dividability::checkAmbigousPuzzle(const std::vector<core::ClueRecord>& clues,
                                                    const std::string& puzzleId) {
  std::size_t reported = 0;
  // Being a set, the pool forgets how often a syllable occurs: a cut that needs one twice passes
  // even if the puzzle has it once.
  std::set<LetterArray> pool;
  for (const auto& c : clues)
    for (const auto& s : c.syllables) {
      LetterArray bare;
      for (const auto& e : s) {
        if (e == " ") console_.print("check a puzzle with space");
        else bare.push_back(e);
      }
      pool.insert(std::move(bare));
    }
  for (const auto& c : clues) {
    std::vector<Cut> counting;
    for (auto& cut : possibleDivisions(banks::withoutSpaces(c.answer))) {
      bool all = std::all_of(cut.begin(), cut.end(), [&](const LetterArray& p) { return pool.count(p) > 0; });
      if (all) counting.push_back(std::move(cut));
    }
    // If the pool holds ab, cd, a and bcd, the answer abcd counts two cuts, ab+cd and a+bcd, and
    // is reported; a count of zero is reported too.
    if (counting.size() != 1) {
      console_.print("check error ", puzzleId, counting.size());
      console_.print("checkAmbigousPuzzle", "found divisions for", core::toJson(c.answer),
                     toJson(counting));
      ++reported;
    }
  }
  return reported;
}

void maker_dividability::test(Rng& rng) {
  auto d = getDivision(banks::ClueBankEntry{"test", sampleAnswer()}, 4, rng);
  console_.print("-- test --", d ? toJson(*d) : Json(nullptr));
}

}  // namespace maker
