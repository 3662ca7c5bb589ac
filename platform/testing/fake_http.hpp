#pragma once
// A scripted plat::Http for tests of code that talks to servers. Answers come through loop.post,
// as the real client's do; requests are recorded for assertions.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/http.hpp"

namespace plat {
class Loop;
class Files;
}  // namespace plat

namespace plat::testing {

class FakeHttp final : public Http {
 public:
  struct Sent {
    RequestId id = 0;
    std::string kind;  // "get" or "download"
    std::string url;
    std::string docName;  // downloads only
  };
  using Handler = std::function<std::optional<HttpResponse>(const std::string& url)>;

  // files is needed only for downloads; their bodies are written there as the real client does.
  explicit FakeHttp(Loop& loop, Files* files = nullptr);
  ~FakeHttp() override;
  FakeHttp(const FakeHttp&) = delete;
  FakeHttp& operator=(const FakeHttp&) = delete;

  // Every later request to url gets this answer.
  void respond(const std::string& url, HttpResponse response);
  void respond(const std::string& url, long status, std::string body,
               std::vector<std::pair<std::string, std::string>> headers = {});
  // Every later request to url gets no answer.
  void fail(const std::string& url, std::string why = "offline");
  // Asked for urls with no scripted answer; none (or no handler) means no answer, as when offline.
  void setHandler(Handler handler);

  // While holding, answers wait until deliverHeld(); then they go out through the loop in order.
  void setHold(bool hold);
  std::size_t deliverHeld();
  std::size_t heldCount() const { return held_.size(); }

  const std::vector<Sent>& requests() const { return sent_; }
  std::size_t count(const std::string& url) const;
  bool cancelled(RequestId id) const;

  RequestId get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
  // As the real client: only a 200 answer within options.maxBytes that options.accept takes is
  // put in place; the body is judged in a temporary file of the documents directory.
  using Http::download;
  RequestId download(const std::string& url, const std::string& docName, DownloadOptions options,
                     std::function<void(const DownloadEvent&)> listener) override;
  void cancel(RequestId id) override;

 private:
  struct Shared;
  HttpResponse answerFor(const std::string& url) const;
  void send(RequestId id, std::function<void()> work);

  Loop& loop_;
  Files* files_;
  std::shared_ptr<Shared> shared_;
  std::map<std::string, HttpResponse> scripted_;
  Handler handler_;
  bool hold_ = false;
  std::vector<std::pair<RequestId, std::function<void()>>> held_;
  std::vector<Sent> sent_;
  RequestId nextId_ = 1;
};

}  // namespace plat::testing
