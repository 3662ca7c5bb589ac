#pragma once
// The app's two directories: documents (read and written) and resources (read only).
// Names handed in from anywhere are checked: a documents name is one plain file name; a resource
// name is a relative path whose parts are plain names.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

inline constexpr std::size_t kMaxFileBytes = 64u << 20;

// Why a read gave no text: a caller may replace a missing or damaged file, but not one it could
// not read for another reason (permissions, an I/O error, a directory in its place).
enum class ReadStatus { ok, missing, tooLarge, unreadable };
struct ReadResult {
  ReadStatus status = ReadStatus::missing;
  std::string data;  // the whole file when ok
};

class Files {
 public:
  // Relative folders are made absolute here, so every path given out is absolute.
  Files(std::filesystem::path documents, std::filesystem::path resources);

  // Not empty, not "." or "..", no "/" or "\\", no NUL.
  static bool validName(std::string_view name);
  // One or more valid names joined by "/".
  static bool validRelPath(std::string_view path);

  const std::filesystem::path& documentsDir() const { return docs_; }
  const std::filesystem::path& resourcesDir() const { return res_; }

  // Full paths; none for a name that is refused.
  std::optional<std::filesystem::path> docPath(std::string_view name) const;
  std::optional<std::filesystem::path> resPath(std::string_view relPath) const;

  std::optional<std::string> readDoc(std::string_view name) const;
  ReadResult readDocChecked(std::string_view name, std::size_t maxBytes = kMaxFileBytes) const;
  std::optional<std::string> readRes(std::string_view relPath) const;
  // Atomic: a temporary file beside the target, flushed, then renamed over it.
  bool writeDoc(std::string_view name, std::string_view data);
  bool docExists(std::string_view name) const;
  bool resExists(std::string_view relPath) const;
  bool copyResToDoc(std::string_view relPath, std::string_view name);
  bool copyDoc(std::string_view from, std::string_view to);
  bool renameDoc(std::string_view from, std::string_view to);
  // keepAside for a documents file; the name of the slot taken.
  std::optional<std::string> keepDocAside(std::string_view name, int slots);
  bool removeDoc(std::string_view name);
  // Removes the temporary files that writes of name left behind when a run was killed
  // ("<name>.tmp.*"); the number removed.
  std::size_t removeWriteLeftovers(std::string_view name);

  // Tests: make every later write fail, as an unwritable documents directory would.
  void setFailWrites(bool fail) { failWrites_ = fail; }
  bool failWrites() const { return failWrites_; }

  static std::optional<std::string> readFile(const std::filesystem::path& path,
                                             std::size_t maxBytes = kMaxFileBytes);
  static ReadResult readFileChecked(const std::filesystem::path& path, std::size_t maxBytes = kMaxFileBytes);
  // The temporary file is synced before the rename and the directory after it, so the new
  // content survives a power loss once this returns true.
  static bool writeFileAtomic(const std::filesystem::path& path, std::string_view data);
  // Removes the temporary files that writeFileAtomic of path left behind when a run was killed
  // ("<path>.tmp.*"); the number removed.
  static std::size_t removeLeftoversOf(const std::filesystem::path& path);
  // Makes a rename or removal in dir durable.
  static bool syncDirectory(const std::filesystem::path& dir);
  // Renames a damaged file aside for a person to look at, durably: "<file>.corrupt", then
  // ".corrupt.2" up to ".corrupt.<slots>", the last slot taking the newest. The slot taken; none
  // when the rename failed, which leaves the file where it was.
  static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, int slots);

 private:
  std::filesystem::path docs_;
  std::filesystem::path res_;
  bool failWrites_ = false;
};

}  // namespace plat
