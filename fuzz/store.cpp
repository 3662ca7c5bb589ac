// Store files as the game finds them at start. The first byte picks the reader (the settings,
// the event recorder or a plain store), the rest is the file; every stored key is read through
// the reader's typed accessors, then a write replaces the file (keeping a damaged one aside).
#include <fstream>

#include "comm/base/datasaver.hpp"
#include "core/model/app_settings.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
const char* const kNames[] = {"plain", "EventRecorder_records", "settings"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int reader = data[0] % 3;
  const std::string_view file = fuzz::text(data + 1, size - 1);
  fuzz::World w;
  auto& [dir, files, console, loop] = w;
  std::ofstream(dir / kNames[reader], std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  if (reader == 0) {
    comm::datasaver plain(files, console, kNames[0]);
    for (const auto& [key, value] : plain.data.items()) (void)plain.get(key);
    plain.set("fuzz", 1);
  } else if (reader == 1) {
    comm::eventRecorder recorder(files, console, loop);
    const plat::Json keys = recorder.eventsSaver.data;
    for (const auto& [key, value] : keys.items()) {
      (void)recorder.lastOccur(key);
      (void)recorder.timesOccured(key);
      (void)recorder.hasOccurredRecently(key, 3600);
      (void)recorder.hasEverOccured(key);
    }
    recorder.record("fuzz");
  } else {
    core::app_settings settings(files, console, plat::BuildConfig(), core::SettingsPlatform{});
    const plat::Json keys = settings.store().data;
    for (const auto& [key, value] : keys.items()) {
      (void)settings.getInt(key);
      (void)settings.getBool(key);
      (void)settings.getString(key);
    }
    settings.inc(core::app_settings::coinsKey);
    // The balance and the coins an earlier run promised, as the start-up pays them.
    plat::EventBus bus;
    core::coinsManager coins(settings, bus, console);
    coins.payPending();
    if (coins.coins() < 0 || coins.pending() != 0) __builtin_trap();
  }
  return 0;
}
