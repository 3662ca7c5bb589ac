/*
 * Probes and copies files with POSIX calls, taking paths from the Files object. A copy reads the
 * source whole into memory, writes and flushes a temporary file, and only then renames it over the
 * destination. Fd closes the descriptors on the early returns, and console lines tell which step
 * failed.
 */
#include "scenes/file_utils2.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scenes {

namespace {

// Closes a descriptor when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Appends to out until end of file. The size is checked before each append, so out does not grow
// past kMaxFileBytes; a file of exactly that size still passes.
bool readAll(int fd, std::string& out) {
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (out.size() + static_cast<std::size_t>(n) > plat::kMaxFileBytes) return false;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// write may take fewer bytes than asked: if it takes 4 of 10, the loop goes on with the other 6.
// Empty data succeeds without a call, so an empty file can be copied.
bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> fileUtils2::pathOf(const std::string& name, plat::BaseDir dir) const {
  return dir == plat::BaseDir::Documents ? files_.docPath(name) : files_.resPath(name);
}

bool fileUtils2::doesFileExist(const std::string& name, plat::BaseDir dir) const {
  auto path = pathOf(name, dir);
  if (!path) return false;
  Fd f{::open(path->c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) {
    console_.print(std::string("File error: ") + std::strerror(errno));
    return false;
  }
  console_.print("File found: " + name);
  return true;
}

CopyOutcome fileUtils2::copyFile(const std::string& srcName, plat::BaseDir srcDir, const std::string& dstName,
                                 plat::BaseDir dstDir, bool overwrite) const {
  if (!doesFileExist(srcName, srcDir)) return CopyOutcome::NoSource;
  // Without overwrite, an absent destination prints a "File error: " line here although the copy
  // goes on.
  if (!overwrite && doesFileExist(dstName, dstDir)) return CopyOutcome::DestinationExists;
  auto src = pathOf(srcName, srcDir);
  auto dst = pathOf(dstName, dstDir);
  if (!src || !dst) return CopyOutcome::Failed;

  auto fileError = [&] {
    console_.print(std::string("File error: ") + std::strerror(errno));
    return CopyOutcome::Failed;
  };
  Fd in{::open(src->c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return fileError();
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = *dst;
  tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  auto openTemp = [&] { return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); };
  Fd out{openTemp()};
  // The name holds this process's id and a number it has not used, so a file of that name was left
  // by a killed run whose id this one took over: it is removed, not left to block the copy.
  if (out.fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) out.fd = openTemp();
  if (out.fd < 0) return fileError();
  auto fail = [&](const char* line) {
    console_.print(line);
    ::unlink(tmp.c_str());
    return CopyOutcome::Failed;
  };
  std::string data;
  if (!readAll(in.fd, data)) return fail("Read error!");
  // The data is flushed before the rename so that a crash does not leave the real name on
  // unwritten content. close is called by hand because it too can report a write error; release()
  // first keeps the destructor from closing the same number twice.
  if (!writeAll(out.fd, data) || ::fsync(out.fd) != 0 || ::close(out.release()) != 0) return fail("Write error!");
  if (std::rename(tmp.c_str(), dst->c_str()) != 0) return fail("Write error!");
  return CopyOutcome::Copied;
}

}  // namespace scenes
