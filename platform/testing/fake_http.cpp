/*
 * Answers HTTP requests from a script instead of the network. Each get or download takes an id,
 * logs itself and picks its answer at once, then wraps the delivery as work that is posted to the
 * loop or, while holding, queued until deliverHeld posts it. A small state block shared with
 * posted work records cancellations and the end of the object, so a late delivery checks it and
 * stays silent.
 */
#include "platform/testing/fake_http.hpp"

#include <algorithm>
#include <set>

#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"

namespace plat::testing {

// Seen by posted deliveries, which may run after the fake has gone.
struct FakeHttp::Shared {
  bool alive = true;
  std::set<RequestId> cancelled;
};

FakeHttp::FakeHttp(Loop& loop, Files* files) : loop_(loop), files_(files), shared_(std::make_shared<Shared>()) {}

FakeHttp::~FakeHttp() { shared_->alive = false; }

void FakeHttp::respond(const std::string& url, HttpResponse response) { scripted_[url] = std::move(response); }

void FakeHttp::respond(const std::string& url, long status, std::string body,
                       std::vector<std::pair<std::string, std::string>> headers) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.headers = std::move(headers);
  respond(url, std::move(r));
}

void FakeHttp::fail(const std::string& url, std::string why) {
  HttpResponse r;
  r.isError = true;
  r.errorText = std::move(why);
  respond(url, std::move(r));
}

void FakeHttp::setHandler(Handler handler) { handler_ = std::move(handler); }

// Turning the hold off does not send what is already queued: later requests go straight to the
// loop and can overtake the held ones until deliverHeld is called.
void FakeHttp::setHold(bool hold) { hold_ = hold; }

std::size_t FakeHttp::deliverHeld() {
  auto batch = std::move(held_);
  held_.clear();
  for (auto& [id, work] : batch) {
    auto shared = shared_;
    RequestId rid = id;
    loop_.post([shared, rid, work = std::move(work)] {
      // Checked when the loop runs the work, because cancel can come after the entry has left
      // held_.
      if (shared->alive && !shared->cancelled.count(rid)) work();
    });
  }
  return batch.size();
}

std::size_t FakeHttp::count(const std::string& url) const {
  return static_cast<std::size_t>(
      std::count_if(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.url == url; }));
}

bool FakeHttp::cancelled(RequestId id) const { return shared_->cancelled.count(id) != 0; }

HttpResponse FakeHttp::answerFor(const std::string& url) const {
  // An address that fails this check gets an error even if an answer is scripted for it. After
  // that a scripted answer wins, and the handler is asked only when there is none.
  if (!isHttpUrl(url)) {
    HttpResponse r;
    r.isError = true;
    r.errorText = "only http and https addresses are fetched";
    return r;
  }
  if (auto it = scripted_.find(url); it != scripted_.end()) return it->second;
  if (handler_)
    if (auto r = handler_(url)) return *r;
  HttpResponse r;
  r.isError = true;
  r.errorText = "no answer scripted for " + url;
  return r;
}

void FakeHttp::send(RequestId id, std::function<void()> work) {
  if (hold_) {
    held_.emplace_back(id, std::move(work));
    return;
  }
  auto shared = shared_;
  loop_.post([shared, id, work = std::move(work)] {
    if (shared->alive && !shared->cancelled.count(id)) work();
  });
}

RequestId FakeHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
  RequestId id = nextId_++;
  sent_.push_back({id, "get", url, {}});
  // The answer is fixed here, at request time: a respond call made while this request is held
  // affects only later ones.
  HttpResponse r = answerFor(url);
  send(id, [r = std::move(r), done = std::move(done)] {
    if (done) done(r);
  });
  return id;
}

RequestId FakeHttp::download(const std::string& url, const std::string& docName, DownloadOptions options,
                             std::function<void(const DownloadEvent&)> listener) {
  RequestId id = nextId_++;
  sent_.push_back({id, "download", url, docName});
  HttpResponse r = answerFor(url);
  Files* files = files_;
  auto shared = shared_;
  // The work captures no this, so a listener can destroy the fake between events; files is a plain
  // pointer and is not kept alive by it.
  send(id, [r = std::move(r), docName, options = std::move(options), listener = std::move(listener), files, shared,
            id] {
    DownloadEvent e;
    e.fileName = docName;
    auto fail = [&](std::string why) {
      e.phase = "ended";
      e.isError = true;
      e.status = 0;
      e.errorText = std::move(why);
      if (listener) listener(e);
    };
    if (r.isError) return fail(r.errorText);
    if (!files || !files->docPath(docName)) return fail("could not start the download");
    auto size = static_cast<std::int64_t>(r.body.size());
    e.status = r.status;
    e.bytesEstimated = size;
    // A listener may cancel on any event; later phases then stay away.
    auto gone = [&] { return !shared->alive || shared->cancelled.count(id) != 0; };
    e.phase = "began";
    if (listener) listener(e);
    if (gone()) return;
    // The limit is inclusive and 0 means none: with maxBytes 10, a 10-byte body passes, while 11
    // bytes give began and then an ended error.
    if (options.maxBytes > 0 && r.body.size() > options.maxBytes)
      return fail("answer larger than " + std::to_string(options.maxBytes) + " bytes");
    e.phase = "progress";
    e.bytesTransferred = size;
    if (listener) listener(e);
    if (gone()) return;
    const std::string tmp = downloadTempName(docName, id);
    if (!files->writeDoc(tmp, r.body)) return fail("could not write the download");
    e.phase = "ended";
    // An answer other than 200 is discarded, not reported as an error: a 404 gives began, progress
    // and ended with status 404. accept is asked only for a 200 and sees the temporary file, so
    // docName is untouched until the rename.
    if (r.status != 200 || (options.accept && !options.accept(*files->docPath(tmp)))) {
      files->removeDoc(tmp);
      e.discarded = true;
    } else if (!files->renameDoc(tmp, docName)) {
      files->removeDoc(tmp);
      return fail("could not write the download");
    }
    if (listener) listener(e);
  });
  return id;
}

// Inserting the id stops work already posted; erasing drops work still held and lowers heldCount.
// The id is recorded even when its delivery has already run.
void FakeHttp::cancel(RequestId id) {
  shared_->cancelled.insert(id);
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == id; }), held_.end());
}

}  // namespace plat::testing
