#pragma once
// The game's persistent settings and counters (store "settings"), their defaults and the shared
// build-time constants, and the coin balance.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "comm/base/datasaver.hpp"
#include "comm/base/settings_access.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/event_bus.hpp"

namespace core {

using plat::Json;

// The device flags that choose device-dependent defaults.
struct SettingsPlatform {
  bool isSimulator = false;
  bool isiOS = false;
  bool isAndroid = true;
};

class app_settings : public comm::SettingsAccess {
 public:
  app_settings(plat::Files& files, plat::Console& console, const plat::BuildConfig& config,
               SettingsPlatform platform);

  // Stored value, else the built-in default, else null (absent).
  Json get(const std::string& key) const override;
  void set(const std::string& key, Json value) override;
  // get(key) + 1 for a numeric setting; a value that is not a number counts as its default.
  void inc(const std::string& key);
  // Several settings in one write of the file, so that none is stored without the others (a null
  // value removes its key).
  void setAll(const std::vector<std::pair<std::string, Json>>& values);

  // Typed reads: a stored value of the wrong JSON type reads as the default.
  std::int64_t getInt(const std::string& key) const;
  bool getBool(const std::string& key) const;
  std::string getString(const std::string& key) const;

  const Json* defaultOf(const std::string& key) const;
  comm::datasaver& store() { return store_; }

  // Stored keys, byte for byte (some begin with blanks).
  static constexpr const char* maxSolvedLevelKey = "maxSolvedLevelKey";
  static constexpr const char* coinsKey = "coins1";
  static constexpr const char* soundOn = "soundKey";
  static constexpr const char* debugKey = "debugKey";
  static constexpr const char* appPageLinkKey = "appPageLink";
  static constexpr const char* appAndroidLinkKey = "appAndroidLink";
  static constexpr const char* appIphoneLinkKey = "appIphoneLink";
  static constexpr const char* developerPageURL = "developerURL";
  static constexpr const char* appRatingPageKey = "appRatingPage";
  static constexpr const char* gotFollowInstagramAward = "  gotFollowInstagramAward";
  static constexpr const char* gotFollowFacebookAward = "  gotFollowFacebookAward";
  static constexpr const char* gotFollowTwitterAward = "  gotFollowTwitterAward";
  static constexpr const char* firstTurnOn = "firstTurnOn";
  static constexpr const char* gotRateAward = "gotRateAward";
  static constexpr const char* gotShareAppFbAward = "     gotShareAppFbAward";
  static constexpr const char* gotShareAppInstagramAward = "     gotShareAppInstagramAward";
  static constexpr const char* gotShareAppTwAward = "     gotShareAppTwAward";
  static constexpr const char* copiedshareimages = "copiedshareimages4";
  static constexpr const char* numberOfAskedFriends = "numberOfAskedFriends2";
  static constexpr const char* smfriend = "smf";
  static constexpr const char* notil = "nojkey";
  static constexpr const char* invitationsAttempts = "invitationsAttempts2";
  static constexpr const char* numOfDPZ = "numOfDPZ";
  static constexpr const char* refreshDPZ = "rfrdpz";
  static constexpr const char* dailyAvailable = "dloav";
  static constexpr const char* numOfDailySolved = "numOfDailySolved";
  static constexpr const char* referalKey = "ferkey_10";
  static constexpr const char* myReferalCodeStatus = "mSt3fer_10";
  static constexpr const char* reftotal = "fertotal_10";
  static constexpr const char* appsListKey = "appsListKey";
  static constexpr const char* zelkorAppsListKey = "zelkorAppsListKey";
  // Coins a reward has promised and its delayed payment has not paid yet; only coinsManager.
  static constexpr const char* pendingCoinsKey = "pendingCoins";
  static constexpr const char* fontKey = "fontKey";
  static constexpr const char* lightNumbersFont = "lightNumbersFont";
  static constexpr const char* numbersFont = "numbersFont";
  static constexpr const char* starsShared = "starsShared";
  static constexpr const char* starsSharedAwarded = "starsSharedAwarded";
  static constexpr const char* appRatingAskedOn = "appRatingAskedOn";
  static constexpr const char* rateTimes = "rateTimes";
  static constexpr const char* rateSuggested = "rateSuggested";
  static constexpr const char* shareTimes = "shareTimesCounter";
  static constexpr const char* shareSuggested = "shareSuggested";
  static constexpr const char* socialPostText = "socialPostText";
  static constexpr const char* gotFollowTelegramAward = "gfta";
  static constexpr const char* selectedAppIndex = "selap";
  // Prefix of the run-time keys "gotcrs_aw_" + code name.
  static constexpr const char* crossAwardPrefix = "gotcrs_aw_";

  // Constants (not stored).
  static constexpr const char* appCodeName = "qm3v";
  static constexpr int referalAward = 10;
  static constexpr bool disableShares = true;
  std::string shareTextWithLinks;
  std::string ourfacebookpage;
  std::string ourtwitterpage;
  std::string ourinstagrampage;
  std::int64_t splashTimer = 0;

 private:
  comm::datasaver store_;
  std::map<std::string, Json> defaults_;
};

class coinsManager {
 public:
  coinsManager(app_settings& settings, plat::EventBus& bus, plat::Console& console)
      : settings_(settings), bus_(bus), console_(console) {}
  // The stored balance; one below zero (a damaged file) reads as absent, like any other number
  // out of range.
  std::int64_t coins() const;
  // Applies any delta (callers that spend test the balance first), stores, then dispatches
  // "OnCoinsChanged" with change and newTotal.
  void update(std::int64_t delta);

  // A reward paid later: the coins are stored as promised in the same write as the marks that use
  // the reward up, so that a run that ends before the payment does not lose them.
  void promise(std::int64_t delta, std::vector<std::pair<std::string, Json>> marks);
  // The payment of a promise: the balance goes up and the promise down in one write.
  void payPromised(std::int64_t delta);
  // At start-up: pays what an earlier run promised and did not live to pay.
  void payPending();
  // Promised and not paid; a stored value out of range reads as none.
  std::int64_t pending() const;
  static constexpr std::int64_t kMaxPending = 1000;

 private:
  void apply(std::int64_t delta, std::vector<std::pair<std::string, Json>> alongside);

  app_settings& settings_;
  plat::EventBus& bus_;
  plat::Console& console_;
};

}  // namespace core
