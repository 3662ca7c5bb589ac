#pragma once
// The clue bank: data files, the loader with its checks, running statistics and duplicate report.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "banks/string_utils.hpp"
#include "platform/base/console.hpp"
#include "platform/base/json.hpp"

namespace banks {

struct ClueBankEntry {
  std::string clue;
  LetterArray answer;
  bool operator==(const ClueBankEntry&) const = default;
};

plat::Json toJson(const ClueBankEntry& entry);


struct BankPair {
  std::string clue;
  std::string answer;
  std::size_t line = 0;  // in its data file, 0 when it came from elsewhere
};

// Answer text (elements joined, spaces kept) -> how many clues may share it unreported.
using Whitelist = std::unordered_map<std::string, std::int64_t>;

// "clue<TAB>answer" per line, UTF-8, no header. A malformed line is refused with
// "<file>:<line>: <reason>".
Result<std::vector<BankPair>> parseBankText(std::string_view text, const std::string& fileName);
Result<std::vector<BankPair>> readBankFile(const std::filesystem::path& path);
// "answer<TAB>number" per line; where an answer stands twice, the later line holds.
Result<Whitelist> parseWhitelistText(std::string_view text, const std::string& fileName);
Result<Whitelist> readWhitelistFile(const std::filesystem::path& path);

class clues_raw {
 public:
  clues_raw(plat::Console& console, const Whitelist& whitelist)
      : console_(console), whitelist_(whitelist) {}

  // Builds, checks, counts and appends one entry; the error stops the run.
  std::optional<std::string> addClue(std::string_view clue, std::string_view answer);
  // The entry check: a clue that is not empty and the answer's letters; answerText is the
  // trimmed text the answer was split from.
  static std::optional<std::string> validateEntry(const ClueBankEntry& entry,
                                                  std::string_view answerText);
  void updateDbStats(const ClueBankEntry& entry);
  void printDbStats();
  void reportDuplicates();

  const std::vector<ClueBankEntry>& entries() const { return entries_; }
  std::vector<ClueBankEntry> take() { return std::move(entries_); }

 private:
  plat::Console& console_;
  const Whitelist& whitelist_;
  std::vector<ClueBankEntry> entries_;
  std::size_t maxAnswer_ = 0;
  std::optional<LetterArray> maxAnswerArr_;
  std::size_t minAnswer_ = 1000;
  std::optional<LetterArray> minAnswerArr_;
  std::size_t maxClue_ = 0;
  std::optional<std::string> maxClueText_;
};

// The load: addClue on every pair in order, then the statistics and the duplicate report. An
// entry's error is prefixed with "<fileName>:<line>: " when the pair has a line.
Result<std::vector<ClueBankEntry>> loadBank(plat::Console& console,
                                            const std::vector<BankPair>& pairs,
                                            const Whitelist& whitelist,
                                            const std::string& fileName = "");
// The same from the two data files.
Result<std::vector<ClueBankEntry>> loadBankFiles(plat::Console& console,
                                                 const std::filesystem::path& bank,
                                                 const std::filesystem::path& whitelist);

}  // namespace banks
