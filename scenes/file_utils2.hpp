#pragma once
// File helpers over the app's two directories: the resources (read only; the one taken when no
// directory is given) and the documents.
#include <string>

#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/display/display.hpp"

namespace scenes {

// What copyFile gives: NoSource (no result), DestinationExists (1), Failed (false), Copied (2).
enum class CopyOutcome { NoSource, DestinationExists, Failed, Copied };

class fileUtils2 {
 public:
  fileUtils2(const plat::Files& files, plat::Console& console) : files_(files), console_(console) {}

  // True when the file opens for reading ("File found: " name); else "File error: " and the
  // system's message, or no line when the name is refused for that directory.
  bool doesFileExist(const std::string& name, plat::BaseDir dir = plat::BaseDir::Resources) const;

  // Copies the bytes unchanged. The copy is written to a temporary file beside the destination
  // ("<destination>.tmp.<pid>.<n>") and renamed into place, so a failed copy leaves the destination
  // as it was; a copy killed half-way leaves that file, which Files::removeWriteLeftovers removes.
  CopyOutcome copyFile(const std::string& srcName, plat::BaseDir srcDir, const std::string& dstName,
                       plat::BaseDir dstDir, bool overwrite) const;

 private:
  std::optional<std::filesystem::path> pathOf(const std::string& name, plat::BaseDir dir) const;
  const plat::Files& files_;
  plat::Console& console_;
};

}  // namespace scenes
