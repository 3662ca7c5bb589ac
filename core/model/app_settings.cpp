/*
 * Serves each setting from the store when a usable value is there and otherwise from a table of
 * defaults built in the constructor, and keeps the coin balance on top of those settings. Typed
 * reads fall through three levels: stored value, default, then a fixed zero, false or empty
 * string. Changes to the balance meet in one function, which saves the new total together with any
 * related keys and then announces it. Delayed rewards go through a second stored number, raised
 * when coins are promised and lowered when they are paid.
 */
#include "core/model/app_settings.hpp"

#include <algorithm>

namespace core {

// The defaults stay in memory and are not written to the store, so a changed default reaches every
// player who has no stored value. The closing set is the exception: it stores dailyAvailable as
// true at each construction, so a false from an earlier run does not last.
app_settings::app_settings(plat::Files& files, plat::Console& console, const plat::BuildConfig& config,
                           SettingsPlatform p)
    : store_(files, console, "settings") {
  const std::string android = config.get("links.appAndroidLink");
  const std::string iphone = config.get("links.appIphoneLink");
  auto& d = defaults_;
  d[maxSolvedLevelKey] = 0;
  d[coinsKey] = 5;
  d[soundOn] = true;
  d[debugKey] = true;
  d[appAndroidLinkKey] = android;
  d[appIphoneLinkKey] = iphone;
  // This line tests isAndroid while the later ones test isiOS. Since isAndroid starts as true, a
  // caller that sets isiOS must also clear it to get the iPhone link here.
  d[appPageLinkKey] = p.isAndroid ? android : iphone;
  d[developerPageURL] = p.isiOS ? config.get("links.developerPageIos") : config.get("links.developerPageAndroid");
  d[appRatingPageKey] = p.isiOS ? config.get("links.appRatingPageIos") : android;
  for (const char* k : {gotFollowInstagramAward, gotFollowFacebookAward, gotFollowTwitterAward, gotRateAward,
                        gotShareAppFbAward, gotShareAppInstagramAward, gotShareAppTwAward, copiedshareimages,
                        smfriend, notil, gotFollowTelegramAward})
    d[k] = false;
  d[firstTurnOn] = true;
  for (const char* k : {numberOfAskedFriends, invitationsAttempts, numOfDailySolved, reftotal, starsShared,
                        starsSharedAwarded, appRatingAskedOn, rateTimes, rateSuggested, shareTimes, shareSuggested})
    d[k] = 0;
  d[numOfDPZ] = 120;
  d[refreshDPZ] = 7;
  d[dailyAvailable] = true;
  d[referalKey] = "";
  d[myReferalCodeStatus] = "";
  d[appsListKey] = Json::array();
  d[zelkorAppsListKey] = Json::array();
  d[fontKey] = p.isSimulator ? "A GOOGLE" : "AGOOGLE";
  d[lightNumbersFont] = "CoconNextArabic-Light";
  d[numbersFont] = p.isiOS ? "Mesmerize" : "Mesmerize Rg";
  d[socialPostText] = "اندرويد :" + android + "\n" + "أيفون :" + iphone + "\n";
  d[selectedAppIndex] = 1;

  shareTextWithLinks = "#كثظب_العرب\nرابط اندرويد :" + android + "\n\nأيفون :" + iphone + "\n";
  ourfacebookpage = p.isiOS ? config.get("links.facebookPageIos") : config.get("links.facebookPageAndroid");
  ourtwitterpage = p.isiOS ? config.get("links.twitterPageIos") : config.get("links.twitterPageAndroid");
  ourinstagrampage = p.isiOS ? config.get("links.instagramPageIos") : config.get("links.instagramPageAndroid");

  set(dailyAvailable, true);
}

// The table is filled only in the constructor, so the pointer stays good as long as this object
// lives.
const Json* app_settings::defaultOf(const std::string& key) const {
  auto it = defaults_.find(key);
  return it == defaults_.end() ? nullptr : &it->second;
}

Json app_settings::get(const std::string& key) const {
  if (const Json* v = store_.find(key)) return *v;
  const Json* d = defaultOf(key);
  return d ? *d : Json();
}

void app_settings::set(const std::string& key, Json value) { store_.set(key, std::move(value)); }

namespace {
// The stored value when it has the type, else the default when it has, else def.
template <class T, class Read>
T typed(const comm::datasaver& store, const Json* dflt, const std::string& key, Read read, T def) {
  if (const Json* v = store.find(key))
    if (auto x = read(*v)) return static_cast<T>(*x);
  if (dflt)
    if (auto x = read(*dflt)) return static_cast<T>(*x);
  return def;
}
}  // namespace

std::int64_t app_settings::getInt(const std::string& key) const {
  // Whole numbers within +-2^53 only: a stored 8.9e38 or 2.5 reads as the default.
  return typed<std::int64_t>(store_, defaultOf(key), key, plat::jget::asInteger, 0);
}

bool app_settings::getBool(const std::string& key) const {
  return typed<bool>(store_, defaultOf(key), key, plat::jget::asBool, false);
}

std::string app_settings::getString(const std::string& key) const {
  return typed<std::string>(store_, defaultOf(key), key, plat::jget::asStr, std::string());
}

// Counting starts from the typed read, so a damaged numOfDPZ becomes 121, its default 120 plus
// one.
void app_settings::inc(const std::string& key) { set(key, getInt(key) + 1); }

void app_settings::setAll(const std::vector<std::pair<std::string, Json>>& values) {
  for (const auto& [key, value] : values) {
    // Erasing the key makes later reads give the default again.
    if (value.is_null())
      store_.data.erase(key);
    else
      store_.data[key] = value;
  }
  store_.save();
}

std::int64_t coinsManager::coins() const {
  const std::int64_t n = settings_.getInt(app_settings::coinsKey);
  // A negative balance gives the default of 5, not 0.
  if (n >= 0) return n;
  const Json* d = settings_.defaultOf(app_settings::coinsKey);
  return d ? plat::jget::asInteger(*d).value_or(0) : 0;
}

void coinsManager::update(std::int64_t delta) { apply(delta, {}); }

void coinsManager::apply(std::int64_t delta, std::vector<std::pair<std::string, Json>> alongside) {
  std::int64_t newTotal = coins() + delta;
  console_.print("Change by:", static_cast<long long>(delta), " ==> newAmount:", static_cast<long long>(newTotal));
  // The total goes in last, so it wins over a coinsKey entry the caller may have passed.
  alongside.emplace_back(app_settings::coinsKey, newTotal);
  settings_.setAll(alongside);
  // Sent after the save, so a listener that reads the balance finds the new total.
  bus_.dispatch("OnCoinsChanged", Json{{"name", "OnCoinsChanged"}, {"change", delta}, {"newTotal", newTotal}});
}

std::int64_t coinsManager::pending() const {
  const std::int64_t n = settings_.getInt(app_settings::pendingCoinsKey);
  // Out of range means nothing, not the nearest limit: a stored 1500 reads as 0, not 1000.
  return n > 0 && n <= kMaxPending ? n : 0;
}

namespace {
// Zero becomes null, which makes setAll remove the key.
Json pendingValue(std::int64_t n) { return n > 0 ? Json(n) : Json(); }
}  // namespace

// The promised sum stops at kMaxPending: 990 pending plus 20 stores 1000. With a delta of zero or
// less only the marks are written.
void coinsManager::promise(std::int64_t delta, std::vector<std::pair<std::string, Json>> marks) {
  if (delta > 0)
    marks.emplace_back(app_settings::pendingCoinsKey, pendingValue(std::min(pending() + delta, kMaxPending)));
  settings_.setAll(marks);
}

void coinsManager::payPromised(std::int64_t delta) {
  if (delta <= 0) {
    update(delta);
    return;
  }
  // The whole delta is paid even when less is pending: with 5 pending, paying 10 adds 10 and
  // removes the key.
  apply(delta, {{app_settings::pendingCoinsKey, pendingValue(std::max<std::int64_t>(pending() - delta, 0))}});
}

// Must run before this run makes promises of its own; otherwise it would pay a promise whose
// delayed payPromised then pays again.
void coinsManager::payPending() {
  if (!settings_.store().has(app_settings::pendingCoinsKey)) return;
  const std::int64_t n = pending();
  if (n == 0) {
    settings_.set(app_settings::pendingCoinsKey, nullptr);  // damaged: nothing to pay
    return;
  }
  console_.print("Paying coins promised before the last run ended:", static_cast<long long>(n));
  apply(n, {{app_settings::pendingCoinsKey, nullptr}});
}

}  // namespace core
