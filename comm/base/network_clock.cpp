/*
 * Turns the Date header of an HTTP answer into a running UTC clock. The callback of a request
 * stores the header's time together with the loop's millisecond count at that moment, and
 * UTCSeconds adds the milliseconds passed since. UTCTime and localTime both go through UTCSeconds,
 * so the three readings are empty until a first usable answer has come.
 */
#include "comm/base/network_clock.hpp"

#include <algorithm>
#include <cctype>

namespace comm {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Header names are compared without regard to case ("date", "DATE").
const std::string* findHeader(const plat::HttpResponse& r, std::string_view name) {
  for (const auto& [k, v] : r.headers)
    if (sameName(k, name)) return &v;
  return nullptr;
}

}  // namespace

NetworkClock::NetworkClock(plat::Http& http, const plat::Loop& loop, plat::Console& console,
                           const plat::BuildConfig& build)
    : NetworkClock(http, loop, console, build.get("timeSourceUrl")) {}

NetworkClock::NetworkClock(plat::Http& http, const plat::Loop& loop, plat::Console& console, std::string timeSourceUrl)
    : http_(http), loop_(loop), console_(console), url_(std::move(timeSourceUrl)) {}

void NetworkClock::sync() {
  if (!state_->synced) forceSync();
}

void NetworkClock::forceSync() {
  // The callback captures no this. The loop and console are raw pointers, used only after the lock
  // succeeds, that is, while the state still exists.
  std::weak_ptr<State> weak = state_;
  const plat::Loop* loop = &loop_;
  plat::Console* console = &console_;
  http_.get(url_, [weak, loop, console](const plat::HttpResponse& r) {
    auto state = weak.lock();
    if (!state) return;
    if (r.isError) {
      console->line("NetworkClock: Network error!");
      return;
    }
    // Any status will do: an error page carries a usable Date too.
    const std::string* date = findHeader(r, "Date");
    auto when = date ? plat::parseHttpDate(*date) : std::nullopt;
    if (!when) {
      console->line("NetworkClock: no usable Date header");
      return;
    }
    // The pair must be stored together, as later readings are measured from it. A failed answer
    // returned earlier, so it leaves a previous sync untouched.
    state->syncDate = *when;
    state->syncTimer = loop->nowMs();
    state->synced = true;
    console->print("NetworkClock: Synced with response", plat::formatHttpDate(*when));
  });
}

bool NetworkClock::isSynced() const { return state_->synced; }

std::optional<double> NetworkClock::UTCSeconds() const {
  if (!state_->synced) return std::nullopt;
  // With syncDate 1000, syncTimer 5000 and the loop at 7500 this gives 1002.5; dividing by 1000.0
  // keeps the fraction.
  return state_->syncDate + static_cast<double>(loop_.nowMs() - state_->syncTimer) / 1000.0;
}

std::optional<plat::CivilTime> NetworkClock::UTCTime() const {
  auto s = UTCSeconds();
  if (!s) return std::nullopt;
  return plat::toUtc(*s);
}

std::optional<plat::CivilTime> NetworkClock::localTime() const {
  auto s = UTCSeconds();
  if (!s) return std::nullopt;
  return plat::toLocal(*s);
}

}  // namespace comm
