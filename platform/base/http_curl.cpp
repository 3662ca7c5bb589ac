/*
 * Runs GETs and downloads on one curl multi handle that the loop drives by calling poll. Each
 * request has two halves: a Transfer owns the curl handle and the file while bytes flow, and a
 * shared Request carries the callbacks and the cancelled flag into posted deliveries. Curl calls
 * onHeader and onBody during poll, then collect passes each finished transfer to finish, which
 * posts the result and frees it. Failures at the start are posted the same way, so a caller has
 * its id before it hears of them. Nothing is locked, so calls belong on the loop's thread.
 */
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/base/files.hpp"
#include "platform/base/http.hpp"
#include "platform/base/loop.hpp"

namespace plat {
namespace {

namespace fs = std::filesystem;

// What a posted delivery needs; outlives the client so late deliveries can see they were cancelled.
struct Request {
  // Read when a posted delivery runs, not when it is posted, so a cancel between the two still
  // silences it.
  bool cancelled = false;
  std::function<void(const HttpResponse&)> done;
  std::function<void(const DownloadEvent&)> listener;
};

class CurlHttp;

// One request in flight. Curl holds raw pointers to this object and to its errbuf, so it must stay
// at one address until the easy handle is freed; that is why it is passed around in a unique_ptr.
struct Transfer {
  CurlHttp* owner = nullptr;
  RequestId id = 0;
  std::shared_ptr<Request> req;
  CURL* easy = nullptr;
  std::size_t cap = 0;
  bool overCap = false;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  char errbuf[CURL_ERROR_SIZE] = {};
  // Downloads only.
  bool isDownload = false;
  std::string docName;
  // A tmpPath that is not empty tells release to remove that file.
  fs::path tmpPath, finalPath;
  std::FILE* file = nullptr;
  std::function<bool(const fs::path&)> accept;
  bool writeFailed = false;
  bool began = false;
  std::int64_t bytes = 0;
  // The value of bytes at the last "progress" event; collect posts another only when bytes has
  // passed it.
  std::int64_t reported = 0;
};

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

class CurlHttp final : public Http, public IoSource {
 public:
  CurlHttp(Loop& loop, Files& files, HttpOptions options) : loop_(loop), files_(files), opt_(options) {
    // libcurl counts these calls; the last cleanup frees its global state.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // The loop keeps this raw pointer until the destructor takes it back, so the loop must outlive
    // the client.
    loop_.addSource(this);
  }

  ~CurlHttp() override {
    loop_.removeSource(this);
    // Easy handles are removed and freed before the multi handle is cleaned up, the order libcurl
    // requires.
    for (auto& [id, t] : transfers_) {
      t->req->cancelled = true;
      release(*t, true);
    }
    transfers_.clear();
    // Finished transfers have left transfers_, yet their deliveries may still wait in the loop.
    // live_ reaches those, so no callback runs after the client is gone.
    for (auto& [id, w] : live_)
      if (auto r = w.lock()) r->cancelled = true;
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  RequestId get(const std::string& url, std::function<void(const HttpResponse&)> done) override {
    auto req = std::make_shared<Request>();
    req->done = std::move(done);
    // Tracked before any check, so a request that fails at once also has an id, and cancel can
    // still silence its posted failure.
    RequestId id = track(req);
    if (!isHttpUrl(url)) {
      failGet(req, "only http and https addresses are fetched");
      return id;
    }
    auto t = makeTransfer(id, req, url);
    if (!t) {
      failGet(req, "could not start the request");
      return id;
    }
    start(std::move(t));
    return id;
  }

  using Http::download;
  RequestId download(const std::string& url, const std::string& docName, DownloadOptions options,
                     std::function<void(const DownloadEvent&)> listener) override {
    auto req = std::make_shared<Request>();
    req->listener = std::move(listener);
    RequestId id = track(req);
    auto finalPath = files_.docPath(docName);
    if (!isHttpUrl(url) || !finalPath) {
      failDownload(req, docName, finalPath ? "only http and https addresses are fetched" : "bad file name");
      return id;
    }
    auto t = makeTransfer(id, req, url);
    if (t) {
      t->isDownload = true;
      t->docName = docName;
      t->finalPath = *finalPath;
      t->accept = std::move(options.accept);
      // Can only lower the limit: with a client limit of 8 MiB, a maxBytes of 1 MiB takes effect
      // and one of 16 MiB changes nothing.
      if (options.maxBytes > 0 && options.maxBytes < t->cap) {
        t->cap = options.maxBytes;
        curl_easy_setopt(t->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
      }
      // In the same directory as the target, so the rename in finish stays on one file system and
      // can replace the old file in one step.
      t->tmpPath = files_.documentsDir() / downloadTempName(docName, id);
      t->file = files_.failWrites() ? nullptr : std::fopen(t->tmpPath.c_str(), "wb");
    }
    if (!t || !t->file) {
      // The handle has not joined the multi handle yet, hence false.
      if (t) release(*t, false);
      failDownload(req, docName, "could not start the download");
      return id;
    }
    start(std::move(t));
    return id;
  }

  // Covers both stages of a request: the flag silences deliveries already posted, and a transfer
  // still running is dropped with its partial file. An unknown or completed id does nothing.
  // Freeing the handle here relies on listeners being run by the loop, since curl forbids it
  // inside its own callbacks.
  void cancel(RequestId id) override {
    auto it = live_.find(id);
    if (it != live_.end()) {
      if (auto r = it->second.lock()) r->cancelled = true;
      live_.erase(it);
    }
    auto t = transfers_.find(id);
    if (t != transfers_.end()) {
      release(*t->second, true);
      transfers_.erase(t);
    }
  }

  // Makes one pass without waiting, and only when that yields nothing waits up to waitMs for
  // socket activity and makes a second. True means that a transfer finished or progress was
  // posted.
  bool poll(int waitMs) override {
    bool any = false;
    int running = 0;
    curl_multi_perform(multi_, &running);
    any |= collect();
    if (!any && waitMs > 0) {
      curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
      curl_multi_perform(multi_, &running);
      any |= collect();
    }
    return any;
  }

  // Turns false once the last transfer is finished, even while its delivery still waits in the
  // loop.
  bool busy() const override { return !transfers_.empty(); }

 private:
  // The map holds weak pointers; the transfer and the posted closures own the request. An entry
  // therefore expires by itself after the last delivery, and this sweep keeps the map from
  // growing.
  RequestId track(const std::shared_ptr<Request>& req) {
    // Forget requests whose deliveries have all run.
    for (auto it = live_.begin(); it != live_.end();) it = it->second.expired() ? live_.erase(it) : std::next(it);
    RequestId id = nextId_++;
    live_.emplace(id, req);
    return id;
  }

  void deliver(const std::shared_ptr<Request>& req, HttpResponse r) {
    // The closure shares ownership of req, so the callback stays alive after the transfer, or the
    // client itself, is gone.
    loop_.post([req, r = std::move(r)] {
      if (!req->cancelled && req->done) req->done(r);
    });
  }
  void deliver(const std::shared_ptr<Request>& req, DownloadEvent e) {
    loop_.post([req, e = std::move(e)] {
      if (!req->cancelled && req->listener) req->listener(e);
    });
  }
  void failGet(const std::shared_ptr<Request>& req, std::string why) {
    HttpResponse r;
    r.isError = true;
    r.errorText = std::move(why);
    deliver(req, std::move(r));
  }

  // A download that got no answer ends at once, with no "began".
  void failDownload(const std::shared_ptr<Request>& req, const std::string& docName, std::string why) {
    DownloadEvent e;
    e.phase = "ended";
    e.isError = true;
    e.fileName = docName;
    e.errorText = std::move(why);
    deliver(req, std::move(e));
  }

  std::unique_ptr<Transfer> makeTransfer(RequestId id, std::shared_ptr<Request> req, const std::string& url) {
    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->id = id;
    t->req = std::move(req);
    t->cap = opt_.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->easy) return nullptr;
    CURL* e = t->easy;
    // Curl copies string options, so url need not outlive this call.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // isHttpUrl saw only the first address; this holds redirects to the same two schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, opt_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, opt_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, opt_.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, opt_.totalTimeoutMs);
    // Stops early when the server announces a longer body. The announced length may be absent, so
    // onBody also counts what arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opt_.maxBodyBytes));
    // Keeps libcurl from using signals for its timeouts, as those would act on the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlHttp::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // Lets collect get from a finished easy handle back to its transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    return t;
  }

  // Takes ownership. The transfer enters the table only after curl has accepted its handle, so for
  // entries in the table release is called with inMulti true.
  void start(std::unique_ptr<Transfer> t) {
    if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      auto req = t->req;
      bool dl = t->isDownload;
      std::string name = t->docName;
      release(*t, false);
      if (dl) {
        failDownload(req, name, "could not start the download");
      } else {
        failGet(req, "could not start the request");
      }
      return;
    }
    RequestId id = t->id;
    transfers_.emplace(id, std::move(t));
  }

  // Frees a transfer's handle and file; a download's partial file goes too.
  void release(Transfer& t, bool inMulti) {
    if (t.easy) {
      // A handle must leave the multi handle before it is cleaned up.
      if (inMulti) curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.file) {
      std::fclose(t.file);
      t.file = nullptr;
    }
    if (!t.tmpPath.empty()) {
      std::error_code ec;
      // The error is ignored because the file may not exist, for instance when fopen failed.
      fs::remove(t.tmpPath, ec);
    }
  }

  // Curl calls this once per header line, with no terminating NUL, so the length comes from size *
  // n. The blank line that ends the headers has no colon and is skipped.
  static std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * n);
    if (line.substr(0, 5) == "HTTP/") {
      t->headers.clear();  // a new answer: after a redirect or an interim 1xx
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      t->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * n;
  }

  // Returning fewer bytes than offered makes curl end the transfer with a write error. overCap and
  // writeFailed record which cause it was, for failure to report.
  static std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t len = size * n;
    // With a cap of 100 and 90 bytes taken, a chunk of 10 fits; a chunk of 11 aborts and none of
    // it is stored.
    if (static_cast<std::size_t>(t->bytes) + len > t->cap) {
      t->overCap = true;
      return 0;  // aborts the transfer
    }
    if (t->isDownload) {
      // The headers are in by the first body byte, so the event can carry the status.
      if (!t->began) t->owner->announce(*t);
      if (std::fwrite(data, 1, len, t->file) != len) {
        t->writeFailed = true;
        return 0;
      }
    } else {
      t->body.append(data, len);
    }
    t->bytes += static_cast<std::int64_t>(len);
    return len;
  }

  // Asks curl for the status and length, so it must run before release frees the handle.
  DownloadEvent event(const Transfer& t, const char* phase) const {
    DownloadEvent e;
    e.phase = phase;
    e.fileName = t.docName;
    e.bytesTransferred = t.bytes;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    e.status = status;
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Curl gives -1 for an unknown length, which becomes 0 here.
    e.bytesEstimated = length > 0 ? static_cast<std::int64_t>(length) : 0;
    return e;
  }

  void announce(Transfer& t) {
    t.began = true;
    deliver(t.req, event(t, "began"));
  }

  // Delivers finished transfers and progress. Runs on the loop's thread, inside poll.
  bool collect() {
    bool any = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = reinterpret_cast<Transfer*>(priv);
      // Copied now, because msg is no longer valid once finish removes the handle.
      CURLcode result = msg->data.result;
      // Out of the table first: nothing that finish calls can reach it there.
      auto it = transfers_.find(t->id);
      std::unique_ptr<Transfer> owned = std::move(it->second);
      transfers_.erase(it);
      finish(*owned, result);
      any = true;
    }
    // One event covers all that came in since the last pass: chunks of 10 and 20 bytes give a
    // single "progress" at 30. A transfer that just finished is out of the table, so its last
    // bytes show only in "ended".
    for (auto& [id, t] : transfers_) {
      if (t->isDownload && t->began && t->bytes > t->reported) {
        t->reported = t->bytes;
        deliver(t->req, event(*t, "progress"));
        any = true;
      }
    }
    return any;
  }

  // The transfer's own reasons come first, since curl would call both a write error. errbuf may be
  // empty, so the general text for the code is the fallback.
  std::string failure(const Transfer& t, CURLcode result) const {
    if (t.overCap) return "answer larger than " + std::to_string(t.cap) + " bytes";
    if (t.writeFailed) return "could not write the download";
    return t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(result));
  }

  void finish(Transfer& t, CURLcode result) {
    bool ok = result == CURLE_OK && !t.overCap && !t.writeFailed;
    if (!t.isDownload) {
      HttpResponse r;
      if (ok) {
        // Any status counts as an answer: a 404 leaves isError false and keeps its body.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t.body);
        r.headers = std::move(t.headers);
      } else {
        r.isError = true;
        r.errorText = failure(t, result);
      }
      deliver(t.req, std::move(r));
      release(t, true);
      return;
    }
    std::string why = ok ? std::string() : failure(t, result);
    bool discarded = false;
    if (ok) {
      // An empty body does not reach onBody, so "began" is still owed.
      if (!t.began) announce(t);
      // The body is whole on disk before it is judged and takes the name.
      bool flushed = std::fflush(t.file) == 0 && ::fsync(::fileno(t.file)) == 0;
      // Uses &= so that the file is closed even after a failed flush, and a failed close counts as
      // a failed write.
      flushed &= std::fclose(t.file) == 0;
      t.file = nullptr;
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      std::error_code ec;
      if (!flushed || files_.failWrites()) {
        ok = false;
        why = "could not write the download";
      } else if (status != 200 || (t.accept && !t.accept(t.tmpPath))) {
        discarded = true;  // release removes the temporary file
      } else {
        fs::rename(t.tmpPath, t.finalPath, ec);
        if (ec) {
          ok = false;
          why = "could not write the download";
        } else {
          // The file now has its final name; an empty path leaves release nothing to remove.
          t.tmpPath.clear();
          Files::syncDirectory(t.finalPath.parent_path());
        }
      }
    }
    DownloadEvent e = event(t, "ended");
    e.discarded = discarded;
    if (!ok) {
      e.isError = true;
      // event filled in curl's status, which may be 200 when only the disk write failed; an error
      // reports none.
      e.status = 0;
      e.errorText = why;
    }
    deliver(t.req, std::move(e));
    release(t, true);
  }

  Loop& loop_;
  Files& files_;
  HttpOptions opt_;
  CURLM* multi_ = nullptr;
  RequestId nextId_ = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
  // Outlasts transfers_: a request stays reachable here until its last posted delivery has run.
  std::map<RequestId, std::weak_ptr<Request>> live_;
};

}  // namespace

// loop and files are kept by reference, so both must outlive the client.
std::unique_ptr<Http> makeCurlHttp(Loop& loop, Files& files, HttpOptions options) {
  return std::make_unique<CurlHttp>(loop, files, options);
}

}  // namespace plat
