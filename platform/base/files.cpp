/*
 * Reads and writes whole files in a documents folder and a resources folder. The member functions
 * check a name, join it to its folder and hand the path to static functions that take any path.
 * Reads end in readFileChecked, which tells missing, unreadable and too large apart. Writes of
 * content end in writeFileAtomic, which fills a temporary file and renames it over the target.
 * While failWrites_ is set, the document functions that change the folder refuse and reads go on
 * as usual.
 */
#include "platform/base/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <system_error>

namespace plat {
namespace fs = std::filesystem;

namespace {
// Paths handed out (to the plug-ins, say) must not depend on the working directory: a relative
// folder is taken in the one the app started in.
fs::path absoluteOrAsGiven(fs::path p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a;
}
}  // namespace

Files::Files(fs::path documents, fs::path resources)
    : docs_(absoluteOrAsGiven(std::move(documents))), res_(absoluteOrAsGiven(std::move(resources))) {
  // The error is dropped: when the folder cannot be made, construction still succeeds and later
  // writes return false.
  std::error_code ec;
  fs::create_directories(docs_, ec);
}

// Accepts a single path component only, so the joined path names an entry directly in its folder.
// A NUL is refused because it would cut the name short at the system call.
bool Files::validName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool Files::validRelPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty parts fail here as well, which refuses "a//b", "a/" and "/a". The last matters because
    // joining an absolute path would discard the resources folder.
    if (!validName(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<fs::path> Files::docPath(std::string_view name) const {
  if (!validName(name)) return std::nullopt;
  return docs_ / fs::path(std::string(name));
}

std::optional<fs::path> Files::resPath(std::string_view relPath) const {
  if (!validRelPath(relPath)) return std::nullopt;
  return res_ / fs::path(std::string(relPath));
}

std::optional<std::string> Files::readFile(const fs::path& path, std::size_t maxBytes) {
  auto r = readFileChecked(path, maxBytes);
  if (r.status != ReadStatus::ok) return std::nullopt;
  return std::move(r.data);
}

ReadResult Files::readFileChecked(const fs::path& path, std::size_t maxBytes) {
  ReadResult r;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the check after fstat
  // then refuses whatever is not a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // stableDeviceId depends on this distinction: it stores a new id when the file is missing, but
    // not when it is unreadable.
    r.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.status = ReadStatus::unreadable;
    return r;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    r.status = ReadStatus::tooLarge;
    return r;
  }
  r.data.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // Read to the end even when the file grew since fstat, up to one byte past the limit.
  const std::size_t stop = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  while (true) {
    if (got == r.data.size()) {
      if (r.data.size() >= stop) break;
      // A full buffer does not prove the end of the file, so it grows until a read gives 0. With a
      // limit of 128 and a file of 32 bytes, it goes from 32 to 129, the next read gives 0 and the
      // last resize cuts it back to 32.
      r.data.resize(std::min(stop, r.data.size() + 4096));
    }
    ssize_t n = ::read(fd, r.data.data() + got, r.data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return ReadResult{ReadStatus::unreadable, {}};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) return ReadResult{ReadStatus::tooLarge, {}};
  r.data.resize(got);
  r.status = ReadStatus::ok;
  return r;
}

bool Files::syncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Files::writeFileAtomic(const fs::path& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  fs::path tmp = path;
  // The temporary file sits beside the target, so the rename stays within one directory. The
  // process id and the counter keep simultaneous writers from sharing a name.
  tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = data.data();
  std::size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the final name on an empty
  // or partial file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename is in place; a failed directory sync only weakens durability, not the write.
  syncDirectory(path.parent_path());
  return true;
}

std::optional<std::string> Files::readDoc(std::string_view name) const {
  auto p = docPath(name);
  return p ? readFile(*p) : std::nullopt;
}

ReadResult Files::readDocChecked(std::string_view name, std::size_t maxBytes) const {
  auto p = docPath(name);
  // A refused name is reported as unreadable, so a caller that creates missing files does not take
  // it for one.
  if (!p) return ReadResult{ReadStatus::unreadable, {}};
  return readFileChecked(*p, maxBytes);
}

std::optional<std::string> Files::readRes(std::string_view relPath) const {
  auto p = resPath(relPath);
  return p ? readFile(*p) : std::nullopt;
}

bool Files::writeDoc(std::string_view name, std::string_view data) {
  auto p = docPath(name);
  if (!p || failWrites_) return false;
  return writeFileAtomic(*p, data);
}

bool Files::docExists(std::string_view name) const {
  auto p = docPath(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

bool Files::resExists(std::string_view relPath) const {
  auto p = resPath(relPath);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

bool Files::copyResToDoc(std::string_view relPath, std::string_view name) {
  auto data = readRes(relPath);
  return data && writeDoc(name, *data);
}

bool Files::copyDoc(std::string_view from, std::string_view to) {
  auto data = readDoc(from);
  return data && writeDoc(to, *data);
}

bool Files::renameDoc(std::string_view from, std::string_view to) {
  auto a = docPath(from), b = docPath(to);
  if (!a || !b || failWrites_) return false;
  std::error_code ec;
  fs::rename(*a, *b, ec);
  return !ec;
}

std::optional<fs::path> Files::keepAside(const fs::path& file, int slots) {
  fs::path slot;
  for (int i = 1; i <= slots; ++i) {
    slot = file;
    slot += ".corrupt" + (i == 1 ? std::string() : "." + std::to_string(i));
    std::error_code ec;
    // Stops at the first free name: with three slots, ".corrupt", ".corrupt.2", then ".corrupt.3".
    // When all are taken, slot stays at the last one and the rename replaces that file.
    // symlink_status makes a dangling link count as taken.
    if (!fs::exists(fs::symlink_status(slot, ec))) break;
  }
  // A rename needs no room on the disk, and a failed one leaves the damaged file where it was.
  std::error_code ec;
  fs::rename(file, slot, ec);
  if (ec) return std::nullopt;
  syncDirectory(file.parent_path());
  return slot;
}

std::optional<std::string> Files::keepDocAside(std::string_view name, int slots) {
  auto p = docPath(name);
  if (!p || failWrites_) return std::nullopt;
  auto slot = keepAside(*p, slots);
  if (!slot) return std::nullopt;
  return slot->filename().string();
}

std::size_t Files::removeLeftoversOf(const fs::path& path) {
  // Matches the names writeFileAtomic makes, whatever the process id, so files left by earlier
  // runs go too. A write to the same path must not be under way, since its temporary file matches
  // as well.
  const std::string prefix = path.filename().string() + ".tmp.";
  std::size_t removed = 0;
  std::error_code ec;
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rm;
      if (!it->is_directory(rm) && fs::remove(it->path(), rm)) ++removed;
    }
  }
  return removed;
}

std::size_t Files::removeWriteLeftovers(std::string_view name) {
  auto p = docPath(name);
  if (!p || failWrites_) return 0;
  return removeLeftoversOf(*p);
}

bool Files::removeDoc(std::string_view name) {
  auto p = docPath(name);
  if (!p || failWrites_) return false;
  std::error_code ec;
  // Removing a file that is not there gives false without an error, so true means something was
  // deleted.
  return fs::remove(*p, ec) && !ec;
}

}  // namespace plat
