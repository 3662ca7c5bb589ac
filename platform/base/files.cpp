#include "platform/base/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace plat {
namespace fs = std::filesystem;

Files::Files(fs::path documents, fs::path resources) : docs_(std::move(documents)), res_(std::move(resources)) {
  std::error_code ec;
  fs::create_directories(docs_, ec);
}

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
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data(static_cast<std::size_t>(size), '\0');
  in.read(data.data(), static_cast<std::streamsize>(size));
  data.resize(static_cast<std::size_t>(in.gcount()));
  return data;
}

bool Files::writeFileAtomic(const fs::path& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  fs::path tmp = path;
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
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

std::optional<std::string> Files::readDoc(std::string_view name) const {
  auto p = docPath(name);
  return p ? readFile(*p) : std::nullopt;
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

bool Files::removeDoc(std::string_view name) {
  auto p = docPath(name);
  if (!p || failWrites_) return false;
  std::error_code ec;
  return fs::remove(*p, ec) && !ec;
}

}  // namespace plat
