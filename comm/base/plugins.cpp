#include "comm/base/plugins.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace comm {

PluginCallLog::PluginCallLog(plat::Files& files, plat::Console& console, std::string fileName, std::size_t maxBytes)
    : files_(files), console_(console), fileName_(std::move(fileName)), maxBytes_(maxBytes) {}

void PluginCallLog::write(std::string_view plugin, std::string_view call, const plat::Json& args) noexcept {
  try {
    std::string name = std::string(plugin) + "." + std::string(call);
    console_.print("Plugin:", name, args);
    // The console line is already out here, so a call is still printed when nothing can be
    // written.
    if (files_.failWrites()) return;
    auto path = files_.docPath(fileName_);
    if (!path) return;
    std::string line = plat::dumpJson({{"plugin", plugin}, {"call", call}, {"args", args}}) + "\n";
    std::error_code ec;
    auto size = std::filesystem::file_size(*path, ec);
    // A missing file sets ec and skips the renaming. With maxBytes 100 and 90 bytes on disk, a
    // line of 10 still fits, while one of 11 starts a new file.
    if (!ec && size + line.size() > maxBytes_) files_.renameDoc(fileName_, fileName_ + ".1");
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    if (!out) return;
    out << line;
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
