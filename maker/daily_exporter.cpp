/*
 * Writes one daily puzzle as an encoded file, then reads that file back to prove that it decodes
 * to a record that keeps the rules. An empty optional means success, and a string is the message
 * to show. The sample line and the export use the same random source in that order, so reordering
 * them can change the file a given seed produces.
 */
#include "maker/daily_exporter.hpp"

#include <cerrno>
#include <cstring>

#include "comm/base/zelkor_encode.hpp"
#include "platform/base/files.hpp"

namespace maker {

namespace {
// A zero errno means the failed call left no reason, and the fallback is used. Callers clear errno
// just before the file call, or a value from an earlier one could be reported.
std::string systemMessage(const std::string& fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : fallback;
}
}  // namespace

std::optional<std::string> daily_exporter::exportPuzzle(std::int64_t n) {
  // Positions start at 1: with five puzzles, 5 reads index 4. The test must precede the cast,
  // where 0 would wrap to a huge index.
  if (n < 1 || n > static_cast<std::int64_t>(daily_.size()))
    return "ERROR no daily puzzle " + std::to_string(n) + " (the list holds " +
           std::to_string(daily_.size()) + ")";
  const core::PuzzleRecord& record = daily_[static_cast<std::size_t>(n - 1)];
  if (auto broken = core::checkRecord(record))
    return "ERROR daily puzzle " + std::to_string(n) + " (" + record.puzzleId +
           ") breaks a rule: " + *broken;
  console_.print("Exporting ", static_cast<long long>(n));
  const std::string encoded = comm::enc(plat::dumpJson(core::toJson(record)), random_);
  std::error_code ec;
  const auto kind = std::filesystem::status(docs_, ec).type();
  if (kind == std::filesystem::file_type::not_found)
    return "File error: " + docs_.string() + ": no such folder";
  // If the folder's type cannot be determined, the export goes on and leaves it to the write to
  // report the reason.
  if (!ec && kind != std::filesystem::file_type::directory)
    return "File error: " + docs_.string() + ": not a folder";
  const auto path = filePath(n);
  errno = 0;
  if (!plat::Files::writeFileAtomic(path, encoded))
    return "File error: " + path.string() + ": " + systemMessage("cannot be written");
  return std::nullopt;
}

core::Decoded<core::PuzzleRecord> daily_exporter::importPuzzle(std::string_view text) {
  using D = core::Decoded<core::PuzzleRecord>;
  auto clear = comm::dec(text);
  if (!clear) return D::fail("not a daily file: cannot be decoded");
  auto record = core::recordFromText(*clear);
  if (!record) return D::fail("not a daily puzzle: " + record.error);
  if (auto broken = core::checkRecord(*record.value))
    return D::fail("daily puzzle breaks a rule: " + *broken);
  return record;
}

std::optional<std::string> daily_exporter::run(std::int64_t n) {
  console_.print("zelkor", comm::dec(comm::enc(kSample, random_)).value_or("(none)"));
  if (auto err = exportPuzzle(n)) return err;
  const auto path = filePath(n);
  errno = 0;
  auto content = plat::Files::readFile(path);
  if (!content) return "File error: " + path.string() + ": " + systemMessage("cannot be read");
  std::error_code ec;
  // Normalizing drops the "." of a relative folder, so "/w/./f" is shown as "/w/f". If no absolute
  // path can be formed, the path is printed as it stands.
  const auto full = std::filesystem::absolute(path, ec).lexically_normal();
  console_.print("Contents of " + (ec ? path : full).string() + "\n" + *content);
  auto record = importPuzzle(*content);
  if (!record) return path.string() + ": " + record.error;
  // importPuzzle accepts only records with six clues, so index 5 is the last one.
  console_.print(record.value->clues[5].text);
  return std::nullopt;
}

}  // namespace maker
