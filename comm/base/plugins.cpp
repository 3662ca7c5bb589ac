#include "comm/base/plugins.hpp"

#include <fstream>

namespace comm {

PluginCallLog::PluginCallLog(plat::Files& files, plat::Console& console, std::string fileName)
    : files_(files), console_(console), fileName_(std::move(fileName)) {}

void PluginCallLog::write(std::string_view plugin, std::string_view call, const plat::Json& args) noexcept {
  try {
    std::string name = std::string(plugin) + "." + std::string(call);
    console_.print("Plugin:", name, args);
    if (files_.failWrites()) return;
    auto path = files_.docPath(fileName_);
    if (!path) return;
    plat::Json line = {{"plugin", plugin}, {"call", call}, {"args", args}};
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    if (!out) return;
    out << plat::dumpJson(line) << '\n';
  } catch (...) {
    // A stand-in's record is a convenience; losing one line is better than failing the caller.
  }
}

void StandInCrashReports::log(std::string_view text) { calls_.write("crashReports", "log", {{"text", text}}); }

void StandInAnalytics::init(std::string_view propertyId) {
  calls_.write("analytics", "init", {{"propertyId", propertyId}});
}

void StandInAnalytics::sendEvent(std::string_view category, std::string_view action, std::string_view label) {
  calls_.write("analytics", "sendEvent", {{"category", category}, {"action", action}, {"label", label}});
}

}  // namespace comm
