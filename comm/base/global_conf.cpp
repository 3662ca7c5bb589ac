/*
 * Keeps remote settings in a local store and fetches them again once that copy is too old. refresh
 * weighs the time since the last recorded refresh against an expiry that is itself one of the
 * cached settings; download merges a usable answer into the table, saves it and then records the
 * refresh. Lookups read only the table, so they never wait for the network and see new values once
 * an answer has been merged.
 */
#include "comm/base/global_conf.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace comm {
namespace {

// "ExpiresInHours" as a number or numeric text (blanks around it allowed, as in " 24"); anything
// else, or a value that is not finite, is 0.
double expiryHours(const Json& v) {
  if (auto n = plat::jget::asNumber(v)) return std::isfinite(*n) ? *n : 0;
  if (auto s = plat::jget::asStr(v)) {
    std::string_view t = *s;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    // from_chars skips no blanks itself, hence the trimming; "24h" is refused because the parse
    // stops before the end.
    if (!t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(d)) return d;
  }
  return 0;
}

std::string twoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

zelkorGlobalConf::zelkorGlobalConf(plat::Http& http, plat::Files& files, plat::Console& console,
                                   eventRecorder& recorder, const plat::BuildConfig& build)
    : zelkorGlobalConf(http, files, console, recorder, build.get("configUrl")) {}

zelkorGlobalConf::zelkorGlobalConf(plat::Http& http, plat::Files& files, plat::Console& console,
                                   eventRecorder& recorder, std::string configUrl)
    : http_(http),
      url_(std::move(configUrl)),
      shared_(std::make_shared<Shared>(Shared{datasaver(files, console, kStoreName), recorder, console})) {}

Json zelkorGlobalConf::getVar(const std::string& name, Json def) const { return shared_->cache.get(name, def); }

bool zelkorGlobalConf::isOn(const std::string& name) const {
  auto s = plat::jget::asStr(getVar(name));
  return s && *s == "true";
}

bool zelkorGlobalConf::isStale() {
  auto& console = shared_->console;
  auto last = shared_->recorder.lastOccur(kRefreshEvent);
  std::optional<double> age;
  if (last) age = static_cast<double>(*last) / 3600.0;
  // Before the first download the default "0" applies.
  double expiry = expiryHours(getVar("ExpiresInHours", "0"));
  if (age) console.print("GlobalConf age", twoDecimals(*age), "Hours");
  console.print("GlobalConf expiry", expiry, "Hours");
  // With an expiry of 24, an age of 23.5 hours is fresh and 24 is stale; an expiry of 0 makes
  // every age from zero up stale.
  return !age || expiry <= *age;
}

void zelkorGlobalConf::refresh() {
  if (isStale())
    download();
  else
    shared_->console.line("GlobalConf: up to date.");
}

void zelkorGlobalConf::download() {
  std::weak_ptr<Shared> weak = shared_;
  http_.get(url_, [weak](const plat::HttpResponse& r) {
    auto s = weak.lock();
    if (!s) return;
    if (r.isError) {
      s->console.line("GlobalConf: Network error!");
      // Neither table nor refresh time is touched, so the old values stay in use and the next
      // refresh can try again.
      return;
    }
    s->console.line("GlobalConf: downloaded conf");
    auto body = plat::parseJson(r.body);
    if (r.status != 200 || !body || !body->is_object()) {
      s->console.print("GlobalConf: answer not used, status", r.status);
      return;
    }
    // Every pair into the table, then one write of the whole store. A null removes the variable,
    // as a set of none does.
    long stored = 0;
    // This merges rather than replaces: a variable the answer does not mention keeps its cached
    // value.
    for (const auto& [key, value] : body->items()) {
      if (value.is_null())
        s->cache.data.erase(key);
      else
        s->cache.data[key] = value;
      ++stored;
    }
    if (!s->cache.save()) return;  // not written: the next start asks again
    s->console.print("GlobalConf: cached", stored, "vars");
    // Recorded only after a successful save, so the age never describes an answer that is not in
    // the file.
    s->recorder.record(kRefreshEvent);
  });
}

}  // namespace comm
