#pragma once
// The local stand-in of the maker's servers, for play on one machine without them.
//
// It serves HTTP on 127.0.0.1, on a free port, from its own threads; the game reaches it only
// through its HTTP client, like any server, so every answer arrives through the game's loop.
// A request must name the server itself as its Host ("127.0.0.1:<port>") and carry none of the
// headers a browser adds to a page's requests; others are refused (403).
//
//   GET /                      the time source: "ok" (every answer carries a Date header)
//   GET /getremoteconf         the remote configuration file, a JSON object
//   GET /RegisterNewAppInstall ?deviceId=&appCodeName=   "success"
//   GET /FetchAppInstalls      ?deviceId=                JSON array of the device's code names
//   GET /cross/appslist.json   the apps list file, a JSON array
//   GET /NewReferalCode        ?refCode=   "success" | "Fail | already registered"
//   GET /RefCodeStatus         ?refCode=   "ready" | "claimed" | "Fail | no such refCode registered"
//   GET /ClaimReferalCode      ?refCode=   "success" | "Fail | refCode already claimed"
//                                          | "Fail | no such refCode registered"
//   GET /qm3v/<name>           a plain file of the storage folder (puzz_N.txt, stats_dpz.txt)
//
// Codes, claims and installs live in Registry::file "local_server_registry.json" of registryDir,
// which every server on the machine may share. A registry that cannot be read or stored answers
// "Fail | ..." with status 503 (507 when it is full).
//
// Starting it from the game's main, before the services that talk to servers are built:
//
//   auto config = plat::BuildConfig::loadDefault();
//   auto server = localsrv::startIfWanted(config, localsrv::LocalServerOptions::fromSourceTree(docs),
//                                         console);
//   // config's address keys now name the server when "localServer" is true; keep server alive
//   // for as long as the game runs (its destructor stops it).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"

namespace localsrv {

struct LocalServerOptions {
  std::filesystem::path storageDir;      // served under /qm3v/
  std::filesystem::path remoteConfFile;  // answer of /getremoteconf
  std::filesystem::path appsListFile;    // answer of /cross/appslist.json
  std::filesystem::path registryDir;     // holds the registry file (shared by the machine's games)

  // daily/, config/remote_conf.json and config/appslist.json of the source tree.
  static LocalServerOptions fromSourceTree(std::filesystem::path registryDir);
};

class LocalServer {
 public:
  static constexpr const char* kRegistryFile = "local_server_registry.json";
  static constexpr const char* kStoragePath = "/qm3v/";
  static constexpr std::size_t kMaxTargetBytes = 2048;     // path and query of a request
  static constexpr std::size_t kMaxBodyBytes = 1024;       // nothing here takes a body
  static constexpr std::size_t kMaxServedBytes = 1u << 20; // one file of the storage folder
  static constexpr std::size_t kMaxValueBytes = 128;       // deviceId, appCodeName, refCode

  // Binds a free port and serves before it returns. Throws std::runtime_error when no port can be
  // bound or the registry folder cannot be made.
  explicit LocalServer(LocalServerOptions options);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>/".
  std::string baseUrl() const;
  // baseUrl() + "qm3v/".
  std::string storageUrl() const;
  const LocalServerOptions& options() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The addresses the game's services use, under their build configuration keys.
struct ServerAddresses {
  std::string timeSourceUrl;
  std::string configUrl;
  std::string installServerBase;
  std::string referralServerBase;
  std::string storageFolderUrl;
  bool operator==(const ServerAddresses&) const = default;
};

// "localServer": true in the build configuration asks for the local server; anything else (false,
// absent, a text) means the configured real addresses.
bool wantsLocalServer(const plat::BuildConfig& config);
ServerAddresses configuredAddresses(const plat::BuildConfig& config);
ServerAddresses localAddresses(const LocalServer& server);
// The local server's addresses when the configuration asks for it and server is running (not
// null); otherwise the configured ones.
ServerAddresses effectiveAddresses(const plat::BuildConfig& config, const LocalServer* server);
// Writes the five keys into config.
void applyAddresses(plat::BuildConfig& config, const ServerAddresses& addresses);

// When the configuration asks for the local server: starts it and points config's addresses at
// it. Otherwise starts nothing and leaves config as it is. A server that cannot start is printed
// and leaves the configured addresses (the game then runs as without network).
std::unique_ptr<LocalServer> startIfWanted(plat::BuildConfig& config, const LocalServerOptions& options,
                                           plat::Console& console);

}  // namespace localsrv
