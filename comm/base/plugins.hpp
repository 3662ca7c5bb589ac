#pragma once
// The crash-report and analytics plug-ins the game calls, with stand-ins of our own: each call is
// printed to the console and appended as one JSON line to a file of the documents directory.
#include <string>
#include <string_view>

#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"

namespace comm {

class CrashReportPlugin {
 public:
  virtual ~CrashReportPlugin() = default;
  // One breadcrumb line, kept with the next crash report.
  virtual void log(std::string_view text) = 0;
};

class AnalyticsPlugin {
 public:
  virtual ~AnalyticsPlugin() = default;
  virtual void init(std::string_view propertyId) = 0;
  virtual void sendEvent(std::string_view category, std::string_view action, std::string_view label) = 0;
};

// Where the stand-ins put their calls. Appending is not atomic (a line may be cut short by a
// crash); a failed write is dropped and never thrown. The file is capped: when a line would take
// it past maxBytes it becomes "<name>.1" (replacing the one before) and a new file starts.
class PluginCallLog {
 public:
  static constexpr std::size_t kMaxBytes = 1u << 20;
  PluginCallLog(plat::Files& files, plat::Console& console, std::string fileName = "plugin_calls.jsonl",
                std::size_t maxBytes = kMaxBytes);
  // Prints "Plugin:", plugin.operation and the arguments; appends
  // {"plugin":..,"call":..,"args":..} as one line.
  void write(std::string_view plugin, std::string_view call, const plat::Json& args) noexcept;
  const std::string& fileName() const { return fileName_; }

 private:
  plat::Files& files_;
  plat::Console& console_;
  std::string fileName_;
  std::size_t maxBytes_;
};

class StandInCrashReports : public CrashReportPlugin {
 public:
  explicit StandInCrashReports(PluginCallLog& calls) : calls_(calls) {}
  void log(std::string_view text) override;

 private:
  PluginCallLog& calls_;
};

class StandInAnalytics : public AnalyticsPlugin {
 public:
  explicit StandInAnalytics(PluginCallLog& calls) : calls_(calls) {}
  void init(std::string_view propertyId) override;
  void sendEvent(std::string_view category, std::string_view action, std::string_view label) override;

 private:
  PluginCallLog& calls_;
};

}  // namespace comm
