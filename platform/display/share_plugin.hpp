#pragma once
// The native share plug-in the game calls, and a stand-in of our own: the installed social apps
// and the network country come from a configuration file, every call is recorded and printed, and
// images handed to it are copied into an outbox folder of the documents directory.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"

namespace plat {

class SharePlugin {
 public:
  virtual ~SharePlugin() = default;
  // The mobile network's country: a number or a text; absent when there is none.
  virtual std::optional<Json> dostuff() = 0;
  virtual bool isServiceInstalled(const std::string& network) = 0;
  // text and image (a full path of a PNG in the documents directory) may each be absent.
  virtual void share(const std::string& network, const std::optional<std::string>& text,
                     const std::optional<std::string>& image) = 0;
  virtual bool canShowInvite() = 0;
  virtual void invitSome(const std::string& appLink, const std::string& previewImage) = 0;
  virtual void systemSharePanel(const std::string& text) = 0;
};

struct SharePluginConfig {
  std::set<std::string> installed{"facebook", "instagram", "twitter", "whatsapp"};
  std::optional<Json> country = Json("sa");
  bool canShowInvite = true;

  // {"installed": [names], "country": text, number or null, "canShowInvite": bool}; a missing
  // member keeps its default. A file that is missing or unreadable gives the defaults (printed).
  static SharePluginConfig load(const std::filesystem::path& file, Console& console);
};

class StandInSharePlugin : public SharePlugin {
 public:
  static constexpr const char* kOutbox = "share_outbox";
  struct Call {
    std::string op;
    Json args;
  };

  StandInSharePlugin(Files& files, Console& console, SharePluginConfig config = {});

  std::optional<Json> dostuff() override;
  bool isServiceInstalled(const std::string& network) override;
  void share(const std::string& network, const std::optional<std::string>& text,
             const std::optional<std::string>& image) override;
  bool canShowInvite() override;
  void invitSome(const std::string& appLink, const std::string& previewImage) override;
  void systemSharePanel(const std::string& text) override;

  SharePluginConfig& config() { return config_; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(const std::string& op) const;
  std::filesystem::path outboxDir() const { return files_->documentsDir() / kOutbox; }

 private:
  void record(const std::string& op, Json args);
  // Copies a documents-directory PNG into the outbox; the copy's path, or the reason it failed.
  Json toOutbox(const std::string& image);

  Files* files_;
  Console* console_;
  SharePluginConfig config_;
  std::vector<Call> calls_;
  int copies_ = 0;
};

}  // namespace plat
