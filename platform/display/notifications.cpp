/*
 * Keeps pending local notifications in a list, writes the whole list to a JSON document when
 * entries come or go, and holds one timer for each. An entry comes in through start or schedule
 * and leaves by cancel, cancelAll or deliver, which turns it into an event on the bus. Due times
 * are whole wall-clock seconds, so rearm rebuilds the timers from them. Push registration and
 * remote notifications share the event name but not the list.
 */
#include "platform/display/notifications.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/random.hpp"

namespace plat {

Notifications::Notifications(Loop& loop, Files& files, EventBus& events, Console& console)
    : loop_(&loop), files_(&files), events_(&events), console_(&console), timers_(loop), answers_(loop) {
  // The timers' delays were worked out from an earlier wall-clock reading, so a resume recomputes
  // them.
  resume_ = events.listen("system", [this](const Json& ev) {
    if (jget::str(ev, "type") == "applicationResume") rearm();
  });
}

void Notifications::start() {
  pending_.clear();
  auto text = files_->readDoc(kFileName);
  if (text) {
    auto doc = parseJson(*text, kMaxFileBytes);
    if (!doc || !doc->is_object()) {
      console_->print("notifications: unreadable", kFileName, "- starting empty");
    } else {
      // Carrying on from the saved counter helps keep ids from being reused in a later run; 0 is
      // refused because schedule returns it for failure.
      if (auto n = jget::integer(*doc, "next"); n && *n > 0) next_ = static_cast<NotificationId>(*n);
      std::int64_t now = loop_->wallSecondsWhole();
      std::size_t dropped = 0;
      if (const Json* list = jget::array(*doc, "pending")) {
        for (const Json& e : *list) {
          auto id = jget::integer(e, "id");
          auto due = jget::integer(e, "due");
          if (!id || *id <= 0 || !due) continue;
          if (*due < now) {
            ++dropped;
            continue;
          }
          Pending p;
          p.id = static_cast<NotificationId>(*id);
          p.due = *due;
          p.n.alert = jget::str(e, "alert").value_or("");
          p.n.badge = static_cast<int>(jget::integer(e, "badge").value_or(0));
          p.n.sound = jget::str(e, "sound").value_or("");
          if (const Json* c = jget::object(e, "custom")) p.n.custom = *c;
          // A saved next of 3 and an entry with id 7 give 8, so a new id can't collide with a
          // loaded one.
          next_ = std::max(next_, p.id + 1);
          if (pending_.size() < kMaxPending) pending_.push_back(std::move(p));
        }
      }
      if (dropped) {
        console_->print("notifications: shown while the game was away:", static_cast<int>(dropped));
        save();
      }
    }
  }
  rearm();
}

NotificationId Notifications::schedule(double seconds, LocalNotification n) {
  if (pending_.size() >= kMaxPending) {
    console_->print("notifications: too many pending, not scheduled:", n.alert);
    return 0;
  }
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // The ten-year cap, 315,360,000 seconds, keeps the cast to an integer below within range.
  seconds = std::min(seconds, 10.0 * 365 * 86400);
  Pending p;
  p.id = next_++;
  // Rounds up so that the delay isn't cut short: 1.2 seconds asked for at second 100 gives 102.
  p.due = loop_->wallSecondsWhole() + static_cast<std::int64_t>(std::ceil(seconds));
  if (!n.custom.is_object()) n.custom = Json::object();
  p.n = std::move(n);
  pending_.push_back(p);
  save();
  rearm();
  return p.id;
}

bool Notifications::cancel(NotificationId id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (it == pending_.end()) return false;
  pending_.erase(it);
  save();
  rearm();
  return true;
}

void Notifications::cancelAll() {
  bool had = !pending_.empty();
  pending_.clear();
  timers_.cancelAll();
  // An existing document is rewritten even when nothing was pending; with no document and nothing
  // pending, none is created.
  if (had || files_->docExists(kFileName)) save();
}

void Notifications::rearm() {
  timers_.cancelAll();
  double now = loop_->wallSeconds();
  for (const auto& p : pending_) {
    // Due 102 at 100.25 gives 1750 ms; an overdue entry gives a negative value, which the max
    // below turns into 0.
    auto ms = static_cast<std::int64_t>(std::ceil((static_cast<double>(p.due) - now) * 1000));
    NotificationId id = p.id;
    timers_.after(std::max<std::int64_t>(ms, 0), [this, id] { deliver(id); });
  }
}

void Notifications::deliver(NotificationId id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (it == pending_.end()) return;
  Pending p = std::move(*it);
  pending_.erase(it);
  // The entry leaves the list and the file before the event goes out, so listeners may call
  // schedule or cancel, and a restart won't deliver it twice.
  save();
  Json ev = {{"name", "notification"}, {"type", "local"},   {"alert", p.n.alert},
             {"badge", p.n.badge},     {"sound", p.n.sound}, {"custom", p.n.custom},
             {"applicationState", "active"}};
  events_->dispatch("notification", ev);
}

void Notifications::save() {
  Json list = Json::array();
  for (const auto& p : pending_)
    list.push_back({{"id", p.id},
                    {"due", p.due},
                    {"alert", p.n.alert},
                    {"badge", p.n.badge},
                    {"sound", p.n.sound},
                    {"custom", p.n.custom}});
  Json doc = {{"next", next_}, {"pending", list}};
  if (!files_->writeDoc(kFileName, dumpJsonPretty(doc)))
    console_->print("notifications: cannot write", kFileName);
}

void Notifications::registerForPush() {
  if (token_.empty()) token_ = "standin-" + Random::entropyHex(16);
  std::string token = token_;
  // Answers have their own scope because rearm and cancelAll clear timers_, which would lose a
  // registration's reply.
  answers_.after(0, [this, token] {
    events_->dispatch("notification", Json{{"name", "notification"}, {"type", "remoteRegistration"}, {"token", token}});
  });
}

void Notifications::deliverRemote(const Json& custom) {
  Json ev = {{"name", "notification"}, {"type", "remote"}, {"applicationState", "active"}};
  if (custom.is_object()) ev["custom"] = custom;
  events_->dispatch("notification", ev);
}

LaunchNotification parseLaunchNotification(std::string_view text) {
  LaunchNotification out;
  auto doc = parseJson(text, 64 * 1024);
  if (!doc || !doc->is_object()) {
    out.error = "the notification is not a JSON object";
    return out;
  }
  auto type = jget::str(*doc, "type");
  // A missing type compares unequal to both strings, so it ends here too and *type below has a
  // value.
  if (type != "local" && type != "remote") {
    out.error = "the notification's type is neither \"local\" nor \"remote\"";
    return out;
  }
  Json ev = {{"name", "notification"}, {"type", *type}, {"applicationState", "inactive"}};
  if (const Json* c = jget::object(*doc, "custom")) ev["custom"] = *c;
  if (auto a = jget::str(*doc, "alert")) ev["alert"] = *a;
  out.event = std::move(ev);
  return out;
}

}  // namespace plat
