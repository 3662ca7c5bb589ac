#pragma once
// Crash-report breadcrumbs, usage analytics with once-per-install events, and the push-token hook.
#include <optional>
#include <string>
#include <string_view>

#include "comm/base/datasaver.hpp"
#include "comm/base/device.hpp"
#include "comm/base/plugins.hpp"

namespace comm {

class fabric {
 public:
  // plugin may be null; it is used only on an Android device that is not the simulator
  // (usesPlugin), and everywhere else, or without one, breadcrumbs go to the console.
  fabric(const device& dev, plat::Console& console, CrashReportPlugin* plugin);
  static bool usesPlugin(const device& dev) { return dev.isAndroid && !dev.isSimulator; }

  // "F: " followed by text (the empty text for none).
  void log(std::optional<std::string_view> text = std::nullopt);

 private:
  plat::Console& console_;
  CrashReportPlugin* plugin_;
};

class analytics {
 public:
  // On a platform other than Android every operation does nothing; plugin may be null.
  analytics(const device& dev, eventRecorder& recorder, AnalyticsPlugin* plugin);
  static bool usesPlugin(const device& dev) { return dev.isAndroid; }

  void init(std::string_view propertyId);
  void report(std::string_view category, std::string_view action, std::string_view label);
  // Once per install: report("report_once", name, name) and record onceKey(name).
  void reportOnce(const std::string& name);
  // "report_once N Nanalytics".
  static std::string onceKey(const std::string& name);

 private:
  bool active_;
  eventRecorder& recorder_;
  AnalyticsPlugin* plugin_;
};

// The push-notification token goes nowhere.
struct parse {
  void init() {}
  void registerInstallation(std::string_view /*token*/) {}
};

}  // namespace comm
