/*
 * Reads the clue bank and its duplicate whitelist from tab-separated text and turns the pairs into
 * checked entries. loadBankFiles reads both files and hands them to loadBank, which sends the
 * pairs through addClue in order, prints the statistics and the duplicate report, and then moves
 * the entries out. An entry is checked before it is counted or stored, so in a load both reports
 * describe accepted entries only. The first bad line or entry ends the load with an error and no
 * partial result.
 */
#include "banks/clues_raw.hpp"

#include <charconv>

#include "platform/base/files.hpp"

namespace banks {

using plat::Json;

namespace {

// Calls f(lineNumber, line) for each line; a last empty line (after the final break) is skipped.
template <class F>
std::optional<std::string> eachLine(std::string_view text, F&& f) {
  // start is always the first byte of the next line. For "a\nb\n" it goes 0, 2, 4 and stops at the
  // size, so the final break adds no third line. An empty line in the middle is still passed to f,
  // and a last line without a break ends at the size of the text.
  std::size_t start = 0, number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(start, end - start);
    // Takes off the carriage return of a CRLF ending, so files with either kind of line break read
    // alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first error ends the walk; later lines are not looked at.
    if (auto err = f(number, line)) return err;
    start = end + 1;
  }
  return std::nullopt;
}

std::string where(const std::string& file, std::size_t line) {
  return file + ":" + std::to_string(line) + ": ";
}

}  // namespace

Json toJson(const ClueBankEntry& e) {
  Json o = Json::object();
  o["clue"] = e.clue;
  o["answer"] = toJson(e.answer);
  return o;
}

Result<std::vector<BankPair>> parseBankText(std::string_view text, const std::string& file) {
  std::vector<BankPair> out;
  auto err = eachLine(text, [&](std::size_t n, std::string_view line) -> std::optional<std::string> {
    // Trimming is only for this test. A tab counts as blank, so a line holding nothing but a tab
    // is reported as empty and not as a pair of empty fields.
    if (trim(line).empty()) return where(file, n) + "empty line";
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return where(file, n) + "no tab between clue and answer";
    if (line.find('\t', tab + 1) != std::string_view::npos)
      return where(file, n) + "more than one tab";
    // Both fields are kept untrimmed, since addClue trims them. The line number goes along so that
    // loadBank can name the line when the entry itself is refused later.
    out.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)), n});
    return std::nullopt;
  });
  if (err) return Result<std::vector<BankPair>>::fail(*err);
  return {std::move(out), {}};
}

Result<std::vector<BankPair>> readBankFile(const std::filesystem::path& path) {
  auto text = plat::Files::readFile(path);
  if (!text) return Result<std::vector<BankPair>>::fail(path.string() + ": cannot be read");
  return parseBankText(*text, path.string());
}

Result<Whitelist> parseWhitelistText(std::string_view text, const std::string& file) {
  Whitelist out;
  auto err = eachLine(text, [&](std::size_t n, std::string_view line) -> std::optional<std::string> {
    std::size_t tab = line.find('\t');
    // Exactly one tab is required, so a blank line is refused here as well.
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      return where(file, n) + "expected answer<TAB>number";
    std::string num = trim(line.substr(tab + 1));
    std::int64_t v = 0;
    // from_chars skips no leading blanks, hence the trim before it. The test below also wants the
    // whole text used up, so "3x" fails, as do an empty field, a number too large for 64 bits and
    // a negative one.
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
    if (num.empty() || ec != std::errc() || p != num.data() + num.size() || v < 0)
      return where(file, n) + "not a whole number: " + num;
    // The key loses its outer blanks but keeps the gaps between words, which is the form
    // reportDuplicates builds with joinLetters when it looks an answer up.
    out[trim(line.substr(0, tab))] = v;
    return std::nullopt;
  });
  if (err) return Result<Whitelist>::fail(*err);
  return {std::move(out), {}};
}

Result<Whitelist> readWhitelistFile(const std::filesystem::path& path) {
  auto text = plat::Files::readFile(path);
  if (!text) return Result<Whitelist>::fail(path.string() + ": cannot be read");
  return parseWhitelistText(*text, path.string());
}

// The trimmed answer text is kept beside its letters because validateEntry compares the two.
// Nothing is counted or stored until the check has passed, so a refused entry leaves the object
// unchanged.
std::optional<std::string> clues_raw::addClue(std::string_view clue, std::string_view answer) {
  ClueBankEntry e;
  e.clue = trim(clue);
  std::string answerText = trim(answer);
  e.answer = strToArr(answerText);
  if (auto err = validateEntry(e, answerText)) return err;
  updateDbStats(e);
  // The move comes last because updateDbStats still reads the entry.
  entries_.push_back(std::move(e));
  return std::nullopt;
}

std::optional<std::string> clues_raw::validateEntry(const ClueBankEntry& e,
                                                    std::string_view answerText) {
  // A puzzle card would show nothing for it.
  if (e.clue.empty()) return std::string("ERROR empty clue");
  // A broken letter would reach the records; refuse it before counting letters.
  if (!isCleanAnswer(e.answer, answerText))
    return "ERROR bad answer " + plat::dumpJson(Json(std::string(answerText)));
  // Gaps between words do not count: two words of four letters each have nine elements but eight
  // letters. Accepted answers have 3 to 12 letters.
  std::size_t k = letterCount(e.answer);
  if (k < 3) return std::string("ERROR short answer");
  if (k > 12) return "ERROR long answer " + plat::dumpJson(toJson(e));
  return std::nullopt;
}

// The comparisons are strict, so among equally long texts the first one stays. The starting values
// 0 and 1000 lie outside the accepted 3 to 12 letters, so the first accepted answer becomes both
// the longest and the shortest.
void clues_raw::updateDbStats(const ClueBankEntry& e) {
  std::size_t k = letterCount(e.answer);
  if (k > maxAnswer_) {
    maxAnswer_ = k;
    maxAnswerArr_ = e.answer;
  }
  if (k < minAnswer_) {
    minAnswer_ = k;
    minAnswerArr_ = e.answer;
  }
  // A clue's length counts its spaces as elements, unlike the answer's length above.
  std::size_t c = strToArr(e.clue).size();
  if (c > maxClue_) {
    maxClue_ = c;
    maxClueText_ = e.clue;
  }
  if (c >= 35) console_.print("longthy clue", c, e.clue);
}

// With no entries the arrays print as null and the numbers are still the starting values, 0 and
// 1000.
void clues_raw::printDbStats() {
  auto arr = [](const std::optional<LetterArray>& a) { return a ? toJson(*a) : Json(nullptr); };
  console_.print("DB Stats");
  console_.print("Max answer", maxAnswer_, arr(maxAnswerArr_));
  console_.print("Min answer", minAnswer_, arr(minAnswerArr_));
  console_.print("Max clue", maxClue_, maxClueText_.value_or(""));
}

// Groups the clues by answer. The map only finds a group's place in the vector, so the report
// follows the order in which answers first appear and not the map's unspecified order.
void clues_raw::reportDuplicates() {
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto& e : entries_) {
    std::string key = joinLetters(e.answer);
    // groups.size() is the place a new group is about to take. For a known key try_emplace leaves
    // the stored place as it is, so answers A, B, A give places 0, 1, 0.
    auto [it, fresh] = index.try_emplace(key, groups.size());
    if (fresh) groups.push_back({key, {}});
    groups[it->second].second.push_back(e.clue);
  }
  console_.print("begin duplicates");
  for (const auto& [key, clues] : groups) {
    if (clues.size() < 2) continue;
    auto w = whitelist_.find(key);
    // The whitelist number is the highest count that passes silently: with 2, two clues are
    // skipped and three are reported. An answer not listed is reported from two clues on.
    if (w != whitelist_.end() && static_cast<std::int64_t>(clues.size()) <= w->second) continue;
    Json list = Json::array();
    for (const auto& c : clues) list.push_back(c);
    console_.print("ans", key, "has", clues.size(), list);
  }
  console_.print("end duplicates");
}

Result<std::vector<ClueBankEntry>> loadBank(plat::Console& console,
                                            const std::vector<BankPair>& pairs,
                                            const Whitelist& whitelist,
                                            const std::string& fileName) {
  // The bank keeps a reference to the whitelist and does not copy it, so the caller's map has to
  // live through the whole load.
  clues_raw bank(console, whitelist);
  for (const auto& p : pairs)
    if (auto err = bank.addClue(p.clue, p.answer))
      return Result<std::vector<ClueBankEntry>>::fail(p.line ? where(fileName, p.line) + *err : *err);
  bank.printDbStats();
  bank.reportDuplicates();
  // take() empties the bank, so it has to follow the two reports; the duplicate report reads the
  // entries.
  return {bank.take(), {}};
}

Result<std::vector<ClueBankEntry>> loadBankFiles(plat::Console& console,
                                                 const std::filesystem::path& bankPath,
                                                 const std::filesystem::path& whitelistPath) {
  using R = Result<std::vector<ClueBankEntry>>;
  // The whitelist is read first, so its error is the one returned when both files are bad.
  auto wl = readWhitelistFile(whitelistPath);
  if (!wl) return R::fail(wl.error);
  auto pairs = readBankFile(bankPath);
  if (!pairs) return R::fail(pairs.error);
  return loadBank(console, *pairs.value, *wl.value, bankPath.string());
}

}  // namespace banks
