/*
 * Groups the parts of HTTP support that need no client: header lookup, the address check, and the
 * naming and clearing of temporary download files. The name builder and the cleanup share one
 * infix, so a change to the name's shape must keep the leading dot and the infix that the cleanup
 * looks for.
 */
#include "platform/base/http.hpp"

#include <cctype>
#include <system_error>
#include <unistd.h>

#include "platform/base/files.hpp"

namespace plat {
namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsNoCase(k, name)) return v;
  return std::nullopt;
}

bool isHttpUrl(std::string_view url) {
  std::size_t rest;
  if (url.size() > 7 && equalsNoCase(url.substr(0, 7), "http://"))
    rest = 7;
  else if (url.size() > 8 && equalsNoCase(url.substr(0, 8), "https://"))
    rest = 8;
  else
    return false;
  if (url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

namespace {
constexpr std::string_view kDownloadInfix = ".download.";
}

// For a.json, process 41 and id 7 this gives ".a.json.download.41.7".
std::string downloadTempName(std::string_view docName, RequestId id) {
  return "." + std::string(docName) + std::string(kDownloadInfix) + std::to_string(::getpid()) + "." +
         std::to_string(id);
}

// The process id is not compared, so a file that a running download still writes would match too.
std::size_t removeDownloadLeftovers(Files& files) {
  if (files.failWrites()) return 0;
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(files.documentsDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 2 || name[0] != '.' || name.find(kDownloadInfix) == std::string::npos) continue;
    std::error_code rm;
    if (it->is_regular_file(rm) && std::filesystem::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

}  // namespace plat
