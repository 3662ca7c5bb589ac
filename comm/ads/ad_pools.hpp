/*
 * Declares pools that hold plain pointers to networks they do not own, so the networks must
 * outlive them. Banner and placement entries are tried in list order, with positions counted from
 * 1. config_placements builds the map of placements; fullscreenAds keeps a reference to such a map
 * and updates its placements as events arrive. Its init, and start for videos, hand the networks
 * their callbacks and so belong before loading or showing.
 */
#pragma once
// The three pools the screens talk to: a banner waterfall, named fullscreen placements, and
// rewarded videos from whichever network has one.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/ads/ad_networks.hpp"
#include "platform/base/random.hpp"

namespace comm {

class bannerNetworks {
 public:
  struct Entry {
    AdNetwork* network;
    std::string unitID;
  };
  bannerNetworks(std::vector<Entry> entries, plat::Console& console) : entries(std::move(entries)), console_(console) {}

  void show(std::optional<std::string> position = std::nullopt);
  void hide();
  void pause();
  void resume();
  void bannerFailureHandler(const std::string& failedName);

  std::vector<Entry> entries;
  // Keeps its value after hide; the next show goes back to 1.
  int currentIndex = 1;
  std::optional<std::string> position;
  // Stays true after the last entry has failed, so hide must come before another show can ask
  // again.
  bool calledShowBanner = false;

 private:
  void ask(int index);
  plat::Console& console_;
  int generation_ = 0;  // failures from an earlier show or after hide are ignored
};

class placement {
 public:
  struct Entry {
    AdNetwork* network;
    std::string id;
  };
  placement(std::string name, std::vector<Entry> interstitials) : name(std::move(name)), interstitials(std::move(interstitials)) {}

  const Entry* getCurrent() const;
  void moveToNext() { ++index; }
  void moveToFirst() { index = 1; }
  bool includes(const std::string& id) const;
  std::vector<AdNetwork*> getNetworks() const;

  std::string name;
  std::vector<Entry> interstitials;
  // One past the last entry means that the whole list failed.
  int index = 1;
  // Set by show when no advert is ready; the next loaded event then displays it at once.
  bool toShow = false;
  // Empty, loading or loaded; load asks a network only while it is empty.
  std::optional<std::string> status;
};

// The two placements of the game: "enterance" and "P1".
struct config_placements {
  config_placements(const config_networks_ids& ids, bool isAndroid, AdNetwork* maddictNet, AdNetwork* admobNet);
  std::map<std::string, placement> fsPlacements;
};

class fullscreenAds {
 public:
  fullscreenAds(std::map<std::string, placement>& placements, std::function<void(const std::string&)> breadcrumb);

  void init(std::function<void()> onShown);
  void load(const std::string& name);
  void show(const std::string& name, bool noLoad = false);
  void pause();
  void resume();
  bool onBackPressed();
  std::string name() const { return "CommFullscreenAds"; }

  const std::vector<AdNetwork*>& networks() const { return networks_; }
  placement* find(const std::string& name);

 private:
  void onEvent(const FullscreenAdEvent& e);
  std::map<std::string, placement>& placements_;
  std::function<void(const std::string&)> breadcrumb_;
  // Holds one network per name, so a network serving both placements is initialized once.
  std::vector<AdNetwork*> networks_;
  std::function<void()> onShown_;
};

class videoNetworks {
 public:
  videoNetworks(std::vector<AdNetwork*> networks, plat::Console& console, plat::Random& random)
      : networks(std::move(networks)), console_(console), random_(random) {}
  void start(std::function<void()> onReward);
  bool isAvailable();
  void show();
  void pause();
  void resume();
  void stop();

  std::vector<AdNetwork*> networks;

 private:
  plat::Console& console_;
  plat::Random& random_;
};

}  // namespace comm
