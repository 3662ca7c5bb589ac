#pragma once
// A scripted HTTP server on 127.0.0.1 for tests. It serves on its own threads; the code under test
// still sees answers only through its loop.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::testing {

struct Route {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // sent as written, name case kept
  bool hold = false;           // the answer waits until release(path)
  bool drop = false;           // the connection is closed without an answer
  std::size_t chunkBytes = 0;  // slow body: this many bytes at a time ...
  int chunkDelayMs = 0;        // ... with this pause after each
  bool chunked = false;        // body sent chunked, with no Content-Length
};

class LoopbackServer {
 public:
  // Binds a free port and starts serving before it returns.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by pathAndQuery.
  std::string url(std::string_view pathAndQuery) const;

  // Answers GET on path (the query is not part of the match). Unknown paths get 404.
  void route(const std::string& path, Route r);

  // Every answer carries a Date header of the current time unless told otherwise. A route's own
  // Date header (in any case) takes its place.
  void setDate(std::optional<std::string> value);  // none: no Date header at all
  void setDateHeaderName(std::string name);        // e.g. "date" or "DATE"

  // Lets the held answers of path go, and later requests to path are answered at once.
  void release(const std::string& path);
  void releaseAll();
  // Answers waiting now; waitForHeld waits (real time) until n are.
  std::size_t heldCount() const;
  bool waitForHeld(std::size_t n, int timeoutMs = 5000) const;

  // Request targets in arrival order, path and query ("/a?b=c").
  std::vector<std::string> requests() const;
  std::size_t hits(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat::testing
