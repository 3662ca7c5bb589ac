#include "platform/testing/loopback_server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/base/calendar.hpp"

namespace plat::testing {
namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int portOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

// The server does not hand its sockets to handlers; find the accepted one by its two ports and
// shut it, so the client sees the connection end with no answer at all.
void dropConnection(int localPort, int remotePort) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_storage local{}, peer{};
    socklen_t ll = sizeof local, pl = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
    // A client in this same process has its socket in the list too, with the ports the other way
    // round: for server port 5000 and client port 40000, only the accepted end has local 5000 and
    // peer 40000. Shutting down rather than closing leaves the descriptor to the server.
    if (portOf(local) == localPort && portOf(peer) == remotePort) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

struct LoopbackServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;

  // Guards the fields from stopping to log; port is written before the thread starts and is read
  // without it.
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  bool stopping = false;
  std::map<std::string, Route> routes;
  std::optional<std::string> date;  // fixed value; unset: the current time
  bool omitDate = false;
  std::string dateName = "Date";
  std::size_t held = 0;
  std::vector<std::string> log;

  void handle(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mu);
    log.push_back(req.target);
    auto it = routes.find(req.path);
    if (it == routes.end()) {
      res.status = 404;
      addDate(res, {});
      res.set_content("not found", "text/plain");
      return;
    }
    if (it->second.hold) {
      ++held;
      cv.notify_all();
      // The route is looked up afresh on each wake, since route() may have replaced it meanwhile;
      // the request then gets the new answer.
      cv.wait(lock, [&] { return stopping || !routes[req.path].hold; });
      --held;
      cv.notify_all();
    }
    // A copy, so the answer can be sent without the lock while a test changes the routes.
    Route r = routes[req.path];
    if (r.drop || stopping) {
      lock.unlock();
      dropConnection(port, req.remote_port);
      return;
    }
    addDate(res, r.headers);
    lock.unlock();

    res.status = r.status;
    std::string type = "text/plain";
    for (const auto& [k, v] : r.headers) {
      if (sameNoCase(k, "Content-Type"))
        type = v;
      else
        res.headers.emplace(k, v);
    }
    if (r.chunkBytes == 0 && !r.chunked) {
      res.set_content(r.body, type);
      return;
    }
    auto body = std::make_shared<std::string>(std::move(r.body));
    std::size_t chunk = r.chunkBytes == 0 ? body->size() : r.chunkBytes;
    int delay = r.chunkDelayMs;
    // Sends one piece, then pauses; false ends the answer early (the client went, or we stop).
    auto piece = [this, body, chunk, delay](std::size_t offset, httplib::DataSink& sink) {
      // With a 10-byte body and chunkBytes 4, the offsets 0, 4 and 8 send 4, 4 and 2 bytes, with a
      // pause after the first two only.
      std::size_t n = std::min(chunk, body->size() - offset);
      if (n > 0 && !sink.write(body->data() + offset, n)) return false;
      if (offset + n >= body->size()) return true;
      std::unique_lock l(mu);
      cv.wait_for(l, std::chrono::milliseconds(delay), [&] { return stopping; });
      return !stopping;
    };
    if (r.chunked) {
      res.set_chunked_content_provider(type, [body, piece](std::size_t offset, httplib::DataSink& sink) {
        // A chunked answer carries no length, so its end must be signalled with done(); an empty
        // body gets there at once.
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        return piece(offset, sink);
      });
    } else {
      res.set_content_provider(body->size(), type,
                               [piece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 return piece(offset, sink);
                               });
    }
  }

  void addDate(httplib::Response& res, const std::vector<std::pair<std::string, std::string>>& own) {
    for (const auto& h : own)
      if (sameNoCase(h.first, "Date")) return;
    if (omitDate) return;
    res.headers.emplace(dateName, date ? *date : formatHttpDate(static_cast<double>(std::time(nullptr))));
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  // A client that goes away mid-answer must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  Impl& s = *impl_;
  s.server.set_keep_alive_timeout(1);
  s.server.Get(R"(.*)", [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); });
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("loopback server: no free port");
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  for (int i = 0; i < 500 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The order matters: stopping is set and announced first so that held requests and pausing answers
// wake up; otherwise the join would wait for server threads that are still blocked.
LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::url(std::string_view pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(pathAndQuery);
}

void LoopbackServer::route(const std::string& path, Route r) {
  std::lock_guard lock(impl_->mu);
  impl_->routes[path] = std::move(r);
  impl_->cv.notify_all();
}

// No value removes the automatic header altogether. The current time is sent only until the first
// call here, as each call either fixes a value or omits the header.
void LoopbackServer::setDate(std::optional<std::string> value) {
  std::lock_guard lock(impl_->mu);
  impl_->omitDate = !value.has_value();
  impl_->date = std::move(value);
}

void LoopbackServer::setDateHeaderName(std::string name) {
  std::lock_guard lock(impl_->mu);
  impl_->dateName = std::move(name);
}

// Clears the hold on the route itself, so later requests to the path are not held either; an
// unknown path changes nothing.
void LoopbackServer::release(const std::string& path) {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->routes.find(path);
  if (it != impl_->routes.end()) it->second.hold = false;
  impl_->cv.notify_all();
}

void LoopbackServer::releaseAll() {
  std::lock_guard lock(impl_->mu);
  for (auto& [p, r] : impl_->routes) r.hold = false;
  impl_->cv.notify_all();
}

std::size_t LoopbackServer::heldCount() const {
  std::lock_guard lock(impl_->mu);
  return impl_->held;
}

// True as soon as at least n requests are waiting at the same time, false if the timeout passes
// first.
bool LoopbackServer::waitForHeld(std::size_t n, int timeoutMs) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return impl_->held >= n; });
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->log;
}

std::size_t LoopbackServer::hits(std::string_view path) const {
  std::lock_guard lock(impl_->mu);
  // The log keeps the query, so it is cut off here: /a?x=1 counts for /a. Without a '?', find
  // gives npos and the whole target is compared. Requests answered with 404 count as well, since
  // logging comes before the lookup.
  return static_cast<std::size_t>(std::count_if(impl_->log.begin(), impl_->log.end(), [&](const std::string& t) {
    return std::string_view(t).substr(0, t.find('?')) == path;
  }));
}

}  // namespace plat::testing
