#pragma once
// On what the game runs: a device profile (from the build's configuration file and command-line
// overrides), the flags computed from it once at start-up, and the app's screen configuration.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/base/json.hpp"

namespace comm {

// What the platform reports about the screen and the model. On the desktop the game stands in
// for a phone: desktopProfile() is an Android phone that counts as a real device (not the
// simulator), so breadcrumbs and analytics go to their plug-in stand-ins as on a phone.
struct DeviceProfile {
  std::string model;   // the model name; it alone decides iOS or Android
  int pixelWidth = 0;  // portrait pixels
  int pixelHeight = 0;
  std::optional<double> inchesWidth;  // display size in inches as Android reports it
  std::optional<double> inchesHeight;
  bool simulator = false;
};

DeviceProfile desktopProfile();

// Keys "model", "pixelWidth", "pixelHeight", "inchesWidth", "inchesHeight", "simulator". Values of
// a wrong type or out of range are refused and leave the profile as it was; each refusal is
// returned as a message. A JSON null clears an inches value. "platform" is refused with the hint
// that the model decides it.
std::vector<std::string> applyProfileJson(DeviceProfile& profile, const plat::Json& values);
// The same keys as "key=value" texts; an empty inches value clears it.
std::vector<std::string> applyProfileOverrides(DeviceProfile& profile, const std::vector<std::string>& overrides);

struct DeviceProfileResult {
  DeviceProfile profile;
  std::vector<std::string> problems;
};
// The desktop profile, then the file's values (when given), then the overrides.
DeviceProfileResult buildDeviceProfile(const plat::Json* fileValues, const std::vector<std::string>& overrides);

// The device flags, computed once when made; whoAmI() prints them then.
class device {
 public:
  device(const DeviceProfile& profile, plat::Console& console);

  bool isSimulator = false;
  bool isTall = false;
  bool isiOS = false;
  bool is_iPad = false;
  bool isAndroid = false;
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool isAndroidTablet = false;

  void whoAmI() const;
  const DeviceProfile& profile() const { return profile_; }

 private:
  DeviceProfile profile_;
  plat::Console& console_;
};

// The app's screen and notification configuration, read before the first screen.
struct config {
  explicit config(const DeviceProfile& profile);

  static constexpr int contentWidth = 800;
  double contentHeight = 0;  // 800 * pixel height / pixel width: the screen's own aspect ratio
  std::string scale = "letterbox";
  int fps = 30;
  std::vector<std::string> iphoneNotificationTypes{"badge", "sound", "alert", "newsstand", "custom"};
};

}  // namespace comm
