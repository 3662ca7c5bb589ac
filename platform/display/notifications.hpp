#pragma once
// Local notifications, push registration and the notification events.
//
// Pending local notifications are kept in one file of the documents directory, so they outlive the
// run. While the game runs, each is delivered when its time comes as the event "notification" on
// the event bus: {"name": "notification", "type": "local", "alert", "badge", "sound", "custom",
// "applicationState": "active"}. One whose time passed while the game was not running was shown by
// the system then, and is dropped when the file is read. A push registration answers with
// {"type": "remoteRegistration", "token"}; deliverRemote stands in for a push arriving.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"
#include "platform/base/loop.hpp"

namespace plat {

struct LocalNotification {
  std::string alert;
  int badge = 0;
  std::string sound;
  Json custom = Json::object();
};

using NotificationId = std::uint64_t;

class Notifications {
 public:
  static constexpr const char* kFileName = "local_notifications.json";
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxPending = 64;  // the phone's own limit is of this order

  struct Pending {
    NotificationId id = 0;
    std::int64_t due = 0;  // wall-clock seconds
    LocalNotification n;
  };

  Notifications(Loop& loop, Files& files, EventBus& events, Console& console);
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  // Reads the file and arms the pending ones. A file that cannot be read counts as empty.
  void start();
  // Due seconds from now (at least 0). 0 when it cannot be kept (too many pending).
  NotificationId schedule(double seconds, LocalNotification n);
  bool cancel(NotificationId id);
  void cancelAll();
  const std::vector<Pending>& pending() const { return pending_; }
  // Re-arms the timers from the wall clock (after it jumps, or at a resume).
  void rearm();

  void registerForPush();
  bool pushRegistered() const { return !token_.empty(); }
  // A push notification with this payload arrives while the game runs.
  void deliverRemote(const Json& custom);

 private:
  void save();
  void deliver(NotificationId id);

  Loop* loop_;
  Files* files_;
  EventBus* events_;
  Console* console_;
  TimerScope timers_;   // one per pending notification; rearm replaces them all
  TimerScope answers_;  // the push registration's answer
  std::vector<Pending> pending_;
  NotificationId next_ = 1;
  std::string token_;
  EventBus::Subscription resume_;
};

// A notification given on the command line (the app was opened from it): a JSON object with
// "type" ("local" or "remote") and an optional "custom" object. Gives the notification event, or
// absent (with the reason) when the text is not such an object.
struct LaunchNotification {
  std::optional<Json> event;
  std::string error;
};
LaunchNotification parseLaunchNotification(std::string_view text);

}  // namespace plat
