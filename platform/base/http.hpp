#pragma once
// HTTP GET and file download. Completions arrive through the loop, never inside the call.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class Loop;
class Files;

struct HttpResponse {
  bool isError = false;  // set only when no answer came (connection failed, timed out, cancelled)
  long status = 0;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string errorText;  // why no answer came; never shown to the player
  // First header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

// "began" when the answer's body starts (status known), "progress" as bytes arrive, and exactly one
// "ended". A download that got no answer ends with isError and no "began"; nothing is left behind.
// Only a whole answer of status 200 that the caller's check accepts takes the name fileName; any
// other answer ends with discarded set (isError false, its status kept) and the file that was
// there before is left as it was.
struct DownloadEvent {
  std::string phase;  // "began", "progress", "ended"
  bool isError = false;
  bool discarded = false;  // "ended": an answer came but was not put in place
  std::string errorText;   // why no answer came
  long status = 0;
  std::int64_t bytesTransferred = 0;
  std::int64_t bytesEstimated = 0;  // 0 when unknown
  std::string fileName;             // the documents name the body goes to
};

using RequestId = std::uint64_t;

struct HttpOptions {
  long connectTimeoutMs = 10000;
  long lowSpeedSeconds = 20;  // abort when slower than 1 byte/s for this long
  long totalTimeoutMs = 60000;  // every request ends by then, however its answer trickles in
  std::size_t maxBodyBytes = 8u << 20;
  long maxRedirects = 3;
};

struct DownloadOptions {
  // A larger body ends the download as an error; 0 leaves the client's maxBodyBytes, which a
  // download cannot raise.
  std::size_t maxBytes = 0;
  // Asked on the loop's thread about the whole body on disk before it takes its name; false
  // discards it. It must not call the client.
  std::function<bool(const std::filesystem::path& tmpFile)> accept;
};

class Http {
 public:
  virtual ~Http() = default;
  // Only http and https addresses are sent; any other ends as an error answer.
  virtual RequestId get(const std::string& url, std::function<void(const HttpResponse&)> done) = 0;
  // The body goes to a temporary file in the documents directory and replaces docName when the
  // download ends well (see DownloadEvent).
  virtual RequestId download(const std::string& url, const std::string& docName, DownloadOptions options,
                             std::function<void(const DownloadEvent&)> listener) = 0;
  RequestId download(const std::string& url, const std::string& docName,
                     std::function<void(const DownloadEvent&)> listener) {
    return download(url, docName, DownloadOptions{}, std::move(listener));
  }
  // No completion is delivered for a cancelled request.
  virtual void cancel(RequestId id) = 0;
};

// libcurl's multi interface, polled by the loop as an IoSource.
std::unique_ptr<Http> makeCurlHttp(Loop& loop, Files& files, HttpOptions options = {});

bool isHttpUrl(std::string_view url);

// The temporary name a download of docName writes to until it ends.
std::string downloadTempName(std::string_view docName, RequestId id);
// Removes the temporary download files that a killed run left in the documents directory; the
// number removed. For the start of a run, before any download begins.
std::size_t removeDownloadLeftovers(Files& files);

}  // namespace plat
