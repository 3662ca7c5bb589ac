/*
 * Reads the seven-clue list into blocks and prints its entries as addQuestion lines. The parser
 * goes line by line and adds each entry to the block opened last; a block is checked as a whole
 * when the next one opens or the text ends. Conversion builds all lines before runConverter prints
 * the first, so an error in any entry leaves the output empty.
 */
#include "banks/tmp.hpp"

#include <charconv>

#include "platform/base/files.hpp"

namespace banks {

namespace {

// Returns at least one field and keeps empty ones, so the number of fields is the number of tabs
// plus one. The fields are views into the line and live only as long as its text.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

// Succeeds only if the whole text is a number that fits; "3x", blanks and an empty text fail.
bool parseInt(std::string_view s, std::int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

Result<std::vector<SevenClueBlock>> parseSevenClueText(std::string_view text,
                                                       const std::string& file) {
  using R = Result<std::vector<SevenClueBlock>>;
  std::vector<SevenClueBlock> blocks;
  std::size_t blockLine = 0;
  auto at = [&](std::size_t n) { return file + ":" + std::to_string(n) + ": "; };
  // Checks the block opened last, and does nothing when there is none, as at the first header.
  // Errors name the block's header line, since the fault belongs to the block and not to the line
  // just read.
  auto closeBlock = [&]() -> std::optional<std::string> {
    if (blocks.empty()) return std::nullopt;
    const auto& b = blocks.back();
    if (b.entries.size() != 7) return at(blockLine) + "block does not hold seven entries";
    std::size_t count = 0;
    for (const auto& e : b.entries) count += e.lengths.size();
    if (count != 20) return at(blockLine) + "block does not hold 20 syllables";
    return std::nullopt;
  };
  std::size_t start = 0, n = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto f = splitTabs(line);
    // A header has two fields and an entry three, so an entry whose clue is the word "block" is
    // not taken for a header.
    if (f.size() == 2 && f[0] == "block") {
      if (auto err = closeBlock()) return R::fail(*err);
      std::int64_t id = 0;
      // The length is tested on the text because the number drops leading zeros: 0012345 is
      // accepted and stored as 12345.
      if (!parseInt(f[1], id) || f[1].size() != 7) return R::fail(at(n) + "block id is not seven digits");
      blocks.push_back({id, {}});
      blockLine = n;
      continue;
    }
    if (f.size() != 3) return R::fail(at(n) + "expected clue<TAB>answer<TAB>lengths");
    if (blocks.empty()) return R::fail(at(n) + "entry before the first block");
    SevenClueEntry e{std::string(f[0]), std::string(f[1]), {}, n};
    std::int64_t sum = 0;
    std::size_t pos = 0;
    std::string_view lens = f[2];
    // Takes one length per round and leaves after the part with no comma behind it. "2,1,3" gives
    // three lengths with the sum 6, while "2,,3" fails on its empty part.
    for (;;) {
      std::size_t comma = lens.find(',', pos);
      std::string_view part = lens.substr(pos, comma == lens.npos ? lens.npos : comma - pos);
      std::int64_t v = 0;
      if (!parseInt(part, v) || v < 1 || v > 4) return R::fail(at(n) + "a length is not 1 to 4");
      e.lengths.push_back(static_cast<int>(v));
      sum += v;
      if (comma == lens.npos) break;
      pos = comma + 1;
    }
    if (e.lengths.size() > 6) return R::fail(at(n) + "more than six lengths");
    // The answer's characters include the blanks between words, so the lengths have to cover those
    // too.
    if (static_cast<std::size_t>(sum) != utf8Length(e.answer))
      return R::fail(at(n) + "lengths do not sum to the answer's characters");
    blocks.back().entries.push_back(std::move(e));
  }
  // No header follows the last block, so it is checked here.
  if (auto err = closeBlock()) return R::fail(*err);
  return {std::move(blocks), {}};
}

Result<std::vector<SevenClueBlock>> readSevenClueFile(const std::filesystem::path& path) {
  auto text = plat::Files::readFile(path);
  if (!text) return Result<std::vector<SevenClueBlock>>::fail(path.string() + ": cannot be read");
  return parseSevenClueText(*text, path.string());
}

std::string addQuestion(std::string_view clue, std::string_view answer) {
  std::string s = "addQuestion(\"";
  s += clue;
  s += "\",\"";
  s += answer;
  s += "\")";
  return s;
}

Result<std::vector<std::string>> convertSevenClues(const std::vector<SevenClueBlock>& blocks,
                                                   const std::string& file) {
  using R = Result<std::vector<std::string>>;
  // These characters would end or alter the quoted text in the output line, because addQuestion
  // escapes nothing.
  auto uncarried = [](std::string_view s) { return s.find_first_of("\"\\\n\r") != s.npos; };
  std::vector<std::string> lines;
  for (const auto& b : blocks)
    for (const auto& e : b.entries) {
      // The clue is tested first, so it is the one named when both texts are unfit.
      const char* which = uncarried(e.clue) ? "clue" : uncarried(e.answer) ? "answer" : nullptr;
      if (which) {
        std::string where = e.line && !file.empty() ? file + ":" + std::to_string(e.line) + ": " : "";
        return R::fail(where + which + " holds a double quote, a backslash or a line break: " +
                       plat::dumpJson(plat::Json(which[0] == 'c' ? e.clue : e.answer)));
      }
      lines.push_back(addQuestion(e.clue, e.answer));
    }
  return {std::move(lines), {}};
}

std::optional<std::string> runConverter(plat::Console& console,
                                        const std::vector<SevenClueBlock>& blocks,
                                        const std::string& file) {
  // The error is returned before anything reaches the console.
  auto lines = convertSevenClues(blocks, file);
  if (!lines) return lines.error;
  for (const auto& l : *lines.value) console.line(l);
  return std::nullopt;
}

}  // namespace banks
