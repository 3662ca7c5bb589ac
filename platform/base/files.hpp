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

class Files {
 public:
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
  std::optional<std::string> readRes(std::string_view relPath) const;
  // Atomic: a temporary file beside the target, flushed, then renamed over it.
  bool writeDoc(std::string_view name, std::string_view data);
  bool docExists(std::string_view name) const;
  bool resExists(std::string_view relPath) const;
  bool copyResToDoc(std::string_view relPath, std::string_view name);
  bool copyDoc(std::string_view from, std::string_view to);
  bool renameDoc(std::string_view from, std::string_view to);
  bool removeDoc(std::string_view name);

  // Tests: make every later write fail, as an unwritable documents directory would.
  void setFailWrites(bool fail) { failWrites_ = fail; }
  bool failWrites() const { return failWrites_; }

  static std::optional<std::string> readFile(const std::filesystem::path& path,
                                             std::size_t maxBytes = kMaxFileBytes);
  static bool writeFileAtomic(const std::filesystem::path& path, std::string_view data);

 private:
  std::filesystem::path docs_;
  std::filesystem::path res_;
  bool failWrites_ = false;
};

}  // namespace plat
