#include "server/local_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base/calendar.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"
#include "server/registry.hpp"

namespace localsrv {
namespace fs = std::filesystem;

namespace {

// The alphabet has no 0, I, L or O and no lower case: "ABCD2345" is a code, "ABCD0123" and
// "abcd2345" are not.
constexpr std::string_view kCodeSymbols = "123456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr std::size_t kCodeLength = 8;
// jsonFile passes these limits to both the read and the parse: 64 * 1024 = 65536 bytes here,
// 262144 for the apps list.
constexpr std::size_t kMaxRemoteConfBytes = 64u << 10;
constexpr std::size_t kMaxAppsListBytes = 256u << 10;

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kWorkers = 8;
constexpr int kListenBacklog = 128;
// A request head (request line and headers) must be whole this soon after the connection is
// taken. Heads are gathered off the workers, so slow clients hold none of them.
constexpr auto kHeadDeadline = std::chrono::seconds(3);
// Once a worker has a request, its remaining reads end by then, and so do the answer's writes
// from the first one on.
constexpr auto kAnswerDeadline = std::chrono::seconds(1);
// More than the library takes of a request line or a header: longer heads go to it whole so it
// answers them as too long.
constexpr std::size_t kMaxHeadBytes = 16u << 10;
// Connections still sending their heads; past this many the oldest is dropped.
constexpr std::size_t kMaxWaitingHeads = 128;

// A code as the game makes them: 8 symbols of its alphabet.
bool isCodeFormat(std::string_view code) {
  if (code.size() != kCodeLength) return false;
  for (char c : code)
    if (kCodeSymbols.find(c) == std::string_view::npos) return false;
  return true;
}

// Printable ASCII only: ids are written into the registry and compared byte for byte.
bool isPlainValue(std::string_view v) {
  // The limit counts bytes and includes its end: 128 pass, 129 do not. An empty value is refused,
  // so it never becomes a registry key.
  if (v.empty() || v.size() > LocalServer::kMaxValueBytes) return false;
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// A file name of the storage folder: letters, digits, ".", "_" and "-", not starting with ".".
bool isStorageName(std::string_view name) {
  // The name is joined to the storage folder's path, so it must not climb out of it: "/" is not
  // among the allowed characters, and the ban on a leading dot refuses "..".
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The one value of a query parameter; none when absent or given more than once.
std::optional<std::string> param(const httplib::Request& req, const char* name) {
  // "?refCode=A&refCode=B" counts 2 and is treated like a missing parameter. "?refCode=" counts 1
  // and yields an empty text, which the callers have to refuse themselves.
  if (req.get_param_value_count(name) != 1) return std::nullopt;
  return req.get_param_value(name);
}

void plain(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

void json(httplib::Response& res, const std::string& body) {
  res.status = 200;
  res.set_content(body, "application/json; charset=utf-8");
}

void addDate(httplib::Response& res) {
  // One answer can come here twice, from the pre-routing handler and from the error handler.
  // set_header adds a line rather than replacing one, so the check keeps Date single.
  if (!res.has_header("Date")) res.set_header("Date", plat::formatHttpDate(static_cast<double>(std::time(nullptr))));
}

// A JSON file of the wanted kind, read afresh on each request so edits take effect at once.
std::optional<std::string> jsonFile(const fs::path& file, std::size_t cap, bool wantObject) {
  // Parsing only proves the file's shape. The file's own text is returned, so the client gets it
  // with its spacing and key order unchanged.
  auto text = plat::Files::readFile(file, cap);
  if (!text) return std::nullopt;
  auto v = plat::parseJson(*text, cap);
  if (!v || (wantObject ? !v->is_object() : !v->is_array())) return std::nullopt;
  return text;
}

bool headComplete(const std::string& head) {
  return head.find("\r\n\r\n") != std::string::npos || head.find("\n\n") != std::string::npos;
}

// Waits for events on fd until the deadline; false once it has passed.
bool waitUntil(int fd, short events, SteadyClock::time_point until) {
  while (true) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (r > 0) return true;  // errors and hang-ups too: the next read or write reports them
    if (r < 0 && errno != EINTR) return false;
  }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len)
               : ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (r != 0 || a.ss_family != AF_INET) return;
  const auto& in = reinterpret_cast<const sockaddr_in&>(a);
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) ip = text;
  port = ntohs(in.sin_port);
}

// One connection for the library's request parser: first the bytes the head gate gathered, then
// the socket, every wait bounded by a deadline rather than by a timeout per read.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, std::string head, SteadyClock::time_point readUntil)
      : fd_(fd), buf_(std::move(head)), readUntil_(readUntil) {}

  bool is_readable() const override { return pos_ < buf_.size() || waitUntil(fd_, POLLIN, readUntil_); }
  bool is_writable() const override { return waitUntil(fd_, POLLOUT, writeUntil()); }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ == buf_.size()) {
      buf_.resize(4096);
      pos_ = 0;
      ssize_t n = -1;
      while (true) {
        if (!waitUntil(fd_, POLLIN, readUntil_)) break;
        n = ::recv(fd_, buf_.data(), buf_.size(), MSG_DONTWAIT);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
      }
      buf_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      if (n <= 0) return n;
    }
    std::size_t n = std::min(size, buf_.size() - pos_);
    std::memcpy(ptr, buf_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  // All of it or -1.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      if (!waitUntil(fd_, POLLOUT, writeUntil())) return -1;
      ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0)
        sent += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  SteadyClock::time_point writeUntil() const {
    if (!writeUntil_) writeUntil_ = SteadyClock::now() + kAnswerDeadline;
    return *writeUntil_;
  }

  int fd_;
  std::string buf_;
  std::size_t pos_ = 0;
  SteadyClock::time_point readUntil_;
  mutable std::optional<SteadyClock::time_point> writeUntil_;
};

// The library's task queue, standing between its accept loop and the workers: one thread gathers
// the heads of every new connection with poll, within kHeadDeadline, and hands a connection to a
// worker only once its head is whole. The accept loop's task for a connection runs at once and
// does no more than call add() (see HttpServer).
class HeadGate final : public httplib::TaskQueue {
 public:
  using Serve = std::function<void(int fd, std::string head)>;

  explicit HeadGate(Serve serve) : serve_(std::move(serve)), workers_(kWorkers) {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { run(); });
  }
  ~HeadGate() override {
    shutdown();
    for (int fd : wake_)
      if (fd >= 0) ::close(fd);
  }

  void enqueue(std::function<void()> fn) override { fn(); }

  void shutdown() override {
    {
      std::lock_guard lock(mu_);
      if (stopped_) return;
      stopped_ = true;
    }
    wake();
    thread_.join();
    workers_.shutdown();
  }

  void add(int fd) {
    {
      std::lock_guard lock(mu_);
      if (!stopped_) {
        incoming_.push_back(fd);
        fd = -1;
      }
    }
    if (fd >= 0) ::close(fd);
    wake();
  }

 private:
  struct Waiting {
    int fd;
    std::string head;
    SteadyClock::time_point until;
  };

  void wake() {
    if (wake_[1] >= 0) [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);
  }

  void run() {
    std::deque<Waiting> waiting;
    std::vector<pollfd> polls;
    while (true) {
      {
        std::lock_guard lock(mu_);
        if (stopped_) break;
        for (int fd : incoming_) waiting.push_back({fd, {}, SteadyClock::now() + kHeadDeadline});
        incoming_.clear();
      }
      while (waiting.size() > kMaxWaitingHeads) {
        ::close(waiting.front().fd);
        waiting.pop_front();
      }
      polls.assign(1, pollfd{wake_[0], POLLIN, 0});
      auto next = SteadyClock::now() + std::chrono::milliseconds(100);  // also when the wake pipe is missing
      for (const auto& w : waiting) {
        polls.push_back(pollfd{w.fd, POLLIN | POLLRDHUP, 0});
        next = std::min(next, w.until);
      }
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - SteadyClock::now()).count();
      ::poll(polls.data(), polls.size(), static_cast<int>(std::max<long long>(ms, 0)));
      if (polls[0].revents) {
        char drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
      }
      const auto now = SteadyClock::now();
      std::deque<Waiting> still;
      for (std::size_t i = 0; i < waiting.size(); ++i) {
        Waiting& w = waiting[i];
        bool handOver = false, drop = false;
        if (polls[i + 1].revents) {
          char buf[4096];
          ssize_t n = ::recv(w.fd, buf, std::min(sizeof buf, kMaxHeadBytes - w.head.size()), MSG_DONTWAIT);
          if (n > 0) {
            w.head.append(buf, static_cast<std::size_t>(n));
            handOver = headComplete(w.head) || w.head.size() >= kMaxHeadBytes;
          } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // Gone before its head was whole: the parser answers what it can of a part.
            handOver = n == 0 && !w.head.empty();
            drop = !handOver;
          }
        }
        if (!handOver && !drop && now >= w.until) drop = true;
        if (drop) {
          ::close(w.fd);
        } else if (handOver) {
          workers_.enqueue([this, fd = w.fd, head = std::move(w.head)] { serve_(fd, head); });
        } else {
          still.push_back(std::move(w));
        }
      }
      waiting.swap(still);
    }
    for (const auto& w : waiting) ::close(w.fd);
    std::lock_guard lock(mu_);
    for (int fd : incoming_) ::close(fd);
    incoming_.clear();
  }

  Serve serve_;
  httplib::ThreadPool workers_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mu_;
  bool stopped_ = false;
  std::vector<int> incoming_;
};

// The library's server with the head gate in front of its workers.
class HttpServer final : public httplib::Server {
 public:
  HttpServer() {
    new_task_queue = [this] {
      auto* gate = new HeadGate([this](int fd, std::string head) { serve(fd, std::move(head)); });
      gate_ = gate;
      return gate;
    };
  }

  // The library listens with a backlog of 5; a burst of connections gets more room.
  bool widenBacklog() { return ::listen(svr_sock_.load(), kListenBacklog) == 0; }

 private:
  // Called by the accept loop, through HeadGate::enqueue, for each new connection.
  bool process_and_close_socket(socket_t sock) override {
    if (gate_) {
      gate_->add(sock);
      return true;
    }
    ::close(sock);
    return false;
  }

  // In a worker: one request whose head is in hand, answered, then the connection is closed.
  void serve(int fd, std::string head) {
    DeadlineStream strm(fd, std::move(head), SteadyClock::now() + kAnswerDeadline);
    bool closed = false;
    process_request(strm, true, closed, nullptr);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  HeadGate* gate_ = nullptr;
};

}  // namespace

LocalServerOptions LocalServerOptions::fromSourceTree(fs::path registryDir) {
  LocalServerOptions o;
  // SC_SOURCE_DIR is a macro fixed at compile time, so the working directory has no say in where
  // these files are looked for.
  const fs::path root = SC_SOURCE_DIR;
  o.storageDir = root / "daily";
  o.remoteConfFile = root / "config" / "remote_conf.json";
  o.appsListFile = root / "config" / "appslist.json";
  o.registryDir = std::move(registryDir);
  return o;
}

struct LocalServer::Impl {
  LocalServerOptions options;
  Registry registry;
  HttpServer server;
  std::thread thread;
  int port = -1;
  std::string hostHeader;  // "127.0.0.1:<port>", set before the first request

  explicit Impl(LocalServerOptions o) : options(std::move(o)), registry(options.registryDir / kRegistryFile) {}

  void routes() {
    // One request per connection (see HttpServer::serve), with deadlines of its own.
    server.set_payload_max_length(kMaxBodyBytes);

    // Every request, whatever its method or path, passes here first.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      addDate(res);
      // A page in a browser can reach the loopback too: a name of its own that resolves here
      // (DNS rebinding) shows in Host, and a browser marks what its pages send.
      if (req.get_header_value_count("Host") != 1 || req.get_header_value("Host") != hostHeader) {
        plain(res, 403, "Fail | wrong host");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.has_header("Origin") || req.has_header("Sec-Fetch-Site")) {
        plain(res, 403, "Fail | not from a web page");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.target.size() > kMaxTargetBytes) {
        plain(res, 414, "request too long");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.method != "GET") {
        res.set_header("Allow", "GET");
        plain(res, 405, "only GET");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Answers the library makes itself (bad request line, too long, too large) get a Date too.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      addDate(res);
      if (res.body.empty()) res.set_content("error " + std::to_string(res.status), "text/plain");
    });

    server.Get("/", [](const httplib::Request&, httplib::Response& res) { plain(res, 200, "ok"); });

    server.Get("/getremoteconf", [this](const httplib::Request&, httplib::Response& res) {
      if (auto text = jsonFile(options.remoteConfFile, kMaxRemoteConfBytes, true))
        json(res, *text);
      else
        plain(res, 500, "no configuration");
    });

    server.Get("/cross/appslist.json", [this](const httplib::Request&, httplib::Response& res) {
      if (auto text = jsonFile(options.appsListFile, kMaxAppsListBytes, false))
        json(res, *text);
      else
        plain(res, 404, "not found");
    });

    server.Get("/RegisterNewAppInstall", [this](const httplib::Request& req, httplib::Response& res) {
      auto device = param(req, "deviceId");
      auto app = param(req, "appCodeName");
      if (!device || !app || !isPlainValue(*device) || !isPlainValue(*app))
        return plain(res, 400, "Fail | bad request");
      answer(res, registry.addInstall(*device, *app));
    });

    server.Get("/FetchAppInstalls", [this](const httplib::Request& req, httplib::Response& res) {
      auto device = param(req, "deviceId");
      if (!device || !isPlainValue(*device)) return plain(res, 400, "Fail | bad request");
      auto apps = registry.installs(*device);
      if (!apps) return answer(res, Registry::Outcome::Unreadable);
      plat::Json list = plat::Json::array();
      for (const auto& a : *apps) list.push_back(a);
      json(res, plat::dumpJson(list));
    });

    server.Get("/NewReferalCode", [this](const httplib::Request& req, httplib::Response& res) {
      auto code = param(req, "refCode");
      if (!code || !isCodeFormat(*code)) return plain(res, 400, "Fail | bad refCode");
      answer(res, registry.registerCode(*code));
    });

    server.Get("/RefCodeStatus", [this](const httplib::Request& req, httplib::Response& res) {
      auto code = param(req, "refCode");
      if (!code || !isCodeFormat(*code)) return plain(res, 400, "Fail | bad refCode");
      switch (registry.state(*code)) {
        case Registry::CodeState::Ready:
          return plain(res, 200, "ready");
        case Registry::CodeState::Claimed:
          return plain(res, 200, "claimed");
        case Registry::CodeState::NotRegistered:
          return plain(res, 200, "Fail | no such refCode registered");
        case Registry::CodeState::Unreadable:
          return answer(res, Registry::Outcome::Unreadable);
      }
    });

    server.Get("/ClaimReferalCode", [this](const httplib::Request& req, httplib::Response& res) {
      auto code = param(req, "refCode");
      if (!code || code->empty() || code->size() > kMaxValueBytes) return plain(res, 400, "Fail | bad refCode");
      // Friends type anything; what is not a code of ours was never registered.
      if (!isCodeFormat(*code)) return plain(res, 200, "Fail | no such refCode registered");
      answer(res, registry.claim(*code));
    });

    server.Get(R"(/qm3v/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.matches[1];
      if (!isStorageName(name)) return plain(res, 404, "not found");
      fs::path file = options.storageDir / name;
      std::error_code ec;
      // A link could lead out of the folder: only regular files are served.
      if (fs::is_symlink(fs::symlink_status(file, ec)) || !fs::is_regular_file(file, ec))
        return plain(res, 404, "not found");
      auto text = plat::Files::readFile(file, kMaxServedBytes);
      if (!text) return plain(res, 404, "not found");
      res.status = 200;
      res.set_content(*text, "text/plain; charset=utf-8");
    });
  }

  static void answer(httplib::Response& res, Registry::Outcome outcome) {
    switch (outcome) {
      case Registry::Outcome::Done:
        return plain(res, 200, "success");
      case Registry::Outcome::AlreadyRegistered:
        return plain(res, 200, "Fail | already registered");
      case Registry::Outcome::NoSuchCode:
        return plain(res, 200, "Fail | no such refCode registered");
      case Registry::Outcome::AlreadyClaimed:
        return plain(res, 200, "Fail | refCode already claimed");
      case Registry::Outcome::Full:
        return plain(res, 507, "Fail | registry full");
      case Registry::Outcome::NotStored:
        return plain(res, 503, "Fail | could not store");
      case Registry::Outcome::Unreadable:
        return plain(res, 503, "Fail | registry cannot be read");
    }
  }
};

LocalServer::LocalServer(LocalServerOptions options) {
  std::error_code ec;
  fs::create_directories(options.registryDir, ec);
  if (!fs::is_directory(options.registryDir, ec))
    throw std::runtime_error("local server: no registry folder " + options.registryDir.string());
  // A client that goes away mid-answer must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  impl_ = std::make_unique<Impl>(std::move(options));
  Impl& s = *impl_;
  s.routes();
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("local server: no free port");
  s.hostHeader = "127.0.0.1:" + std::to_string(s.port);
  s.server.widenBacklog();
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  for (int i = 0; i < 1000 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LocalServer::~LocalServer() {
  // stop() makes listen_after_bind return, which lets the join finish. The join must come before
  // Impl is destroyed, as the thread uses its server, and destroying a joinable std::thread ends
  // the program.
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int LocalServer::port() const { return impl_->port; }

std::string LocalServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

// baseUrl() ends with a slash and kStoragePath starts with one; substr(1) drops the second.
std::string LocalServer::storageUrl() const { return baseUrl() + std::string(kStoragePath).substr(1); }

const LocalServerOptions& LocalServer::options() const { return impl_->options; }

bool wantsLocalServer(const plat::BuildConfig& config) {
  const plat::Json* v = config.find("localServer");
  // The type check comes before get<bool>(), so the text "true" counts as no instead of being
  // converted.
  return v && v->is_boolean() && v->get<bool>();
}

ServerAddresses configuredAddresses(const plat::BuildConfig& config) {
  // The values fill ServerAddresses by position. All five are strings, so a swapped pair would
  // still compile.
  return {config.get("timeSourceUrl"), config.get("configUrl"), config.get("installServerBase"),
          config.get("referralServerBase"), config.get("storageFolderUrl")};
}

ServerAddresses localAddresses(const LocalServer& server) {
  std::string base = server.baseUrl();
  // The install and referral routes sit directly under the root, so both share the time source's
  // address.
  return {base, base + "getremoteconf", base, base, server.storageUrl()};
}

ServerAddresses effectiveAddresses(const plat::BuildConfig& config, const LocalServer* server) {
  if (server && wantsLocalServer(config)) return localAddresses(*server);
  return configuredAddresses(config);
}

void applyAddresses(plat::BuildConfig& config, const ServerAddresses& a) {
  // The keys must stay the ones configuredAddresses reads.
  config.set("timeSourceUrl", a.timeSourceUrl);
  config.set("configUrl", a.configUrl);
  config.set("installServerBase", a.installServerBase);
  config.set("referralServerBase", a.referralServerBase);
  config.set("storageFolderUrl", a.storageFolderUrl);
}

std::unique_ptr<LocalServer> startIfWanted(plat::BuildConfig& config, const LocalServerOptions& options,
                                           plat::Console& console) {
  if (!wantsLocalServer(config)) return nullptr;
  std::unique_ptr<LocalServer> server;
  try {
    server = std::make_unique<LocalServer>(options);
  } catch (const std::exception& e) {
    console.print("local server not started:", e.what());
    return nullptr;
  }
  // Reached only once the constructor has returned, because the port is part of every address; a
  // failed start leaves config untouched.
  applyAddresses(config, localAddresses(*server));
  console.print("local server on port", server->port());
  return server;
}

}  // namespace localsrv
