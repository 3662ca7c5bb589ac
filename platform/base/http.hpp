#pragma once
// HTTP GET and file download. Completions arrive through the loop, never inside the call.
#include <cstdint>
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
// Any answer, whatever its status, is in place under fileName when "ended" comes: the caller decides
// whether to keep it.
struct DownloadEvent {
  std::string phase;  // "began", "progress", "ended"
  bool isError = false;
  std::string errorText;  // why no answer came
  long status = 0;
  std::int64_t bytesTransferred = 0;
  std::int64_t bytesEstimated = 0;  // 0 when unknown
  std::string fileName;             // the documents name the body goes to
};

using RequestId = std::uint64_t;

struct HttpOptions {
  long connectTimeoutMs = 10000;
  long lowSpeedSeconds = 20;       // abort when slower than 1 byte/s for this long
  std::size_t maxBodyBytes = 8u << 20;
  long maxRedirects = 3;
};

class Http {
 public:
  virtual ~Http() = default;
  // Only http and https addresses are sent; any other ends as an error answer.
  virtual RequestId get(const std::string& url, std::function<void(const HttpResponse&)> done) = 0;
  // The body goes to a temporary file and replaces docName when the download ends.
  virtual RequestId download(const std::string& url, const std::string& docName,
                             std::function<void(const DownloadEvent&)> listener) = 0;
  // No completion is delivered for a cancelled request.
  virtual void cancel(RequestId id) = 0;
};

// libcurl's multi interface, polled by the loop as an IoSource.
std::unique_ptr<Http> makeCurlHttp(Loop& loop, Files& files, HttpOptions options = {});

bool isHttpUrl(std::string_view url);

}  // namespace plat
