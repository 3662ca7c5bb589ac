#include "server/local_server.hpp"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/base/calendar.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"
#include "server/registry.hpp"

namespace localsrv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCodeSymbols = "123456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr std::size_t kCodeLength = 8;
constexpr std::size_t kMaxRemoteConfBytes = 64u << 10;
constexpr std::size_t kMaxAppsListBytes = 256u << 10;

// A code as the game makes them: 8 symbols of its alphabet.
bool isCodeFormat(std::string_view code) {
  if (code.size() != kCodeLength) return false;
  for (char c : code)
    if (kCodeSymbols.find(c) == std::string_view::npos) return false;
  return true;
}

// Printable ASCII only: ids are written into the registry and compared byte for byte.
bool isPlainValue(std::string_view v) {
  if (v.empty() || v.size() > LocalServer::kMaxValueBytes) return false;
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// A file name of the storage folder: letters, digits, ".", "_" and "-", not starting with ".".
bool isStorageName(std::string_view name) {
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
  if (!res.has_header("Date")) res.set_header("Date", plat::formatHttpDate(static_cast<double>(std::time(nullptr))));
}

// A JSON file of the wanted kind, read afresh on each request so edits take effect at once.
std::optional<std::string> jsonFile(const fs::path& file, std::size_t cap, bool wantObject) {
  auto text = plat::Files::readFile(file, cap);
  if (!text) return std::nullopt;
  auto v = plat::parseJson(*text, cap);
  if (!v || (wantObject ? !v->is_object() : !v->is_array())) return std::nullopt;
  return text;
}

}  // namespace

LocalServerOptions LocalServerOptions::fromSourceTree(fs::path registryDir) {
  LocalServerOptions o;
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
  httplib::Server server;
  std::thread thread;
  int port = -1;

  explicit Impl(LocalServerOptions o) : options(std::move(o)), registry(options.registryDir / kRegistryFile) {}

  void routes() {
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // One request per connection: a worker never idles on a kept connection while others queue.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.set_payload_max_length(kMaxBodyBytes);

    // Every request, whatever its method or path, passes here first.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      addDate(res);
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
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  for (int i = 0; i < 1000 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LocalServer::~LocalServer() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int LocalServer::port() const { return impl_->port; }

std::string LocalServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

std::string LocalServer::storageUrl() const { return baseUrl() + std::string(kStoragePath).substr(1); }

const LocalServerOptions& LocalServer::options() const { return impl_->options; }

bool wantsLocalServer(const plat::BuildConfig& config) {
  const plat::Json* v = config.find("localServer");
  return v && v->is_boolean() && v->get<bool>();
}

ServerAddresses configuredAddresses(const plat::BuildConfig& config) {
  return {config.get("timeSourceUrl"), config.get("configUrl"), config.get("installServerBase"),
          config.get("referralServerBase"), config.get("storageFolderUrl")};
}

ServerAddresses localAddresses(const LocalServer& server) {
  std::string base = server.baseUrl();
  return {base, base + "getremoteconf", base, base, server.storageUrl()};
}

ServerAddresses effectiveAddresses(const plat::BuildConfig& config, const LocalServer* server) {
  if (server && wantsLocalServer(config)) return localAddresses(*server);
  return configuredAddresses(config);
}

void applyAddresses(plat::BuildConfig& config, const ServerAddresses& a) {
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
  applyAddresses(config, localAddresses(*server));
  console.print("local server on port", server->port());
  return server;
}

}  // namespace localsrv
