/*
 * Sends breadcrumbs to the crash-report plug-in or else to the console, and usage events to the
 * analytics plug-in or nowhere; once-per-install events are marked in the event recorder, whose
 * store outlives the run.
 */
#include "comm/base/analytics.hpp"

namespace comm {

// An unsuitable device and a missing plug-in both end as a null plugin_, the one thing log has to
// test.
fabric::fabric(const device& dev, plat::Console& console, CrashReportPlugin* plugin)
    : console_(console), plugin_(usesPlugin(dev) ? plugin : nullptr) {}

void fabric::log(std::optional<std::string_view> text) {
  std::string line = "F: ";
  if (text) line += *text;
  if (plugin_)
    plugin_->log(line);
  else
    console_.line(line);
}

analytics::analytics(const device& dev, eventRecorder& recorder, AnalyticsPlugin* plugin)
    : active_(usesPlugin(dev)), recorder_(recorder), plugin_(plugin) {}

void analytics::init(std::string_view propertyId) {
  if (active_ && plugin_) plugin_->init(propertyId);
}

void analytics::report(std::string_view category, std::string_view action, std::string_view label) {
  if (active_ && plugin_) plugin_->sendEvent(category, action, label);
}

std::string analytics::onceKey(const std::string& name) { return "report_once " + name + " " + name + "analytics"; }

void analytics::reportOnce(const std::string& name) {
  // Without a plug-in nothing is sent, and the key stays free for a run that can send it.
  if (!active_ || !plugin_) return;
  const std::string key = onceKey(name);
  if (recorder_.hasEverOccured(key)) return;
  // Sent before it is recorded, so a run that stops between the two repeats the event rather than
  // losing it.
  report("report_once", name, name);
  recorder_.record(key);
}

}  // namespace comm
