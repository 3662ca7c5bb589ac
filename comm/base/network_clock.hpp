#pragma once
// The true UTC time, learnt once per run from the Date header of any web answer. Kept in memory
// only; the game reads isSynced() as the sign that the network was reached in this run.
#include <memory>
#include <optional>
#include <string>

#include "platform/base/build_config.hpp"
#include "platform/base/calendar.hpp"
#include "platform/base/console.hpp"
#include "platform/base/http.hpp"
#include "platform/base/loop.hpp"

namespace comm {

class NetworkClock {
 public:
  // The time source is the build configuration's "timeSourceUrl".
  NetworkClock(plat::Http& http, const plat::Loop& loop, plat::Console& console, const plat::BuildConfig& build);
  NetworkClock(plat::Http& http, const plat::Loop& loop, plat::Console& console, std::string timeSourceUrl);

  // forceSync() unless already synced.
  void sync();
  // Always sends a request; every successful answer syncs, the latest one wins.
  void forceSync();
  bool isSynced() const;

  // Epoch seconds now by the synced clock, fractions kept; none when not synced.
  std::optional<double> UTCSeconds() const;
  std::optional<plat::CivilTime> UTCTime() const;
  std::optional<plat::CivilTime> localTime() const;

 private:
  struct State {
    bool synced = false;
    double syncDate = 0;         // epoch seconds read from the answer
    std::int64_t syncTimer = 0;  // loop milliseconds when it arrived
  };

  plat::Http& http_;
  const plat::Loop& loop_;
  plat::Console& console_;
  std::string url_;
  // Completions hold a weak reference, so an answer arriving after the clock is gone is dropped.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace comm
