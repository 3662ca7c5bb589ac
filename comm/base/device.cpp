/*
 * Turns a device description into the flags and layout size the rest of the program asks for. A
 * profile starts as the desktop phone, then takes values from a JSON object and then from
 * key=value texts; both sources end in applyOne, so the same limits hold for each. Bad entries are
 * skipped and returned as problem texts instead of stopping the build. The device and config
 * constructors then derive their values from the finished profile.
 */
#include "comm/base/device.hpp"

#include <charconv>
#include <cmath>

namespace comm {
namespace {

constexpr int kMaxPixels = 100000;
constexpr double kMaxInches = 1000;
constexpr double kTabletDiagonal = 6.5;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The finite check also turns away NaN and infinity, so the diagonal computed later is a real
// number.
bool goodInches(const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0 && *v <= kMaxInches; }

std::optional<int> pixelsFrom(const plat::Json& v) {
  auto n = plat::jget::asInteger(v);
  // The upper limit is checked before the cast, so the value fits an int. Accepted sizes run from
  // 1 to 100000.
  if (!n || *n <= 0 || *n > kMaxPixels) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<double> inchesFrom(const plat::Json& v) {
  auto n = plat::jget::asNumber(v);
  if (!goodInches(n)) return std::nullopt;
  return n;
}

// A text value of an override as the JSON value it stands for.
std::optional<plat::Json> overrideValue(std::string_view key, std::string_view text) {
  // The model stays text even when it looks like a number, because applyOne accepts only a string
  // for it.
  if (key == "model") return plat::Json(std::string(text));
  if (key == "simulator") {
    if (text == "true" || text == "1") return plat::Json(true);
    if (text == "false" || text == "0") return plat::Json(false);
    return std::nullopt;
  }
  // An empty text such as "inchesWidth=" becomes null, which clears the size in applyOne.
  if ((key == "inchesWidth" || key == "inchesHeight") && text.empty()) return plat::Json(nullptr);
  double d = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  // The whole text must be used up: "1080" passes, "1080px" is refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return std::nullopt;
  if (key == "pixelWidth" || key == "pixelHeight") {
    // "1080.0" becomes 1080 and "1080.5" is refused. The size limit comes before the cast to an
    // integer; zero and negative values get through here and are refused by pixelsFrom.
    if (d != std::floor(d) || std::fabs(d) > kMaxPixels) return std::nullopt;
    return plat::Json(static_cast<std::int64_t>(d));
  }
  // An unknown key with a numeric value also gets this far, and applyOne then refuses it.
  return plat::Json(d);
}

// One key of either source; false when the key is unknown or the value refused.
bool applyOne(DeviceProfile& p, std::string_view key, const plat::Json& v) {
  // Each branch checks the value before it writes, so a refused value leaves the profile as it
  // was.
  if (key == "model") {
    auto s = plat::jget::asStr(v);
    if (!s) return false;
    p.model = *s;
    return true;
  }
  if (key == "pixelWidth" || key == "pixelHeight") {
    auto n = pixelsFrom(v);
    if (!n) return false;
    (key == "pixelWidth" ? p.pixelWidth : p.pixelHeight) = *n;
    return true;
  }
  if (key == "inchesWidth" || key == "inchesHeight") {
    auto& slot = key == "inchesWidth" ? p.inchesWidth : p.inchesHeight;
    if (v.is_null()) {
      slot.reset();
      return true;
    }
    auto n = inchesFrom(v);
    if (!n) return false;
    slot = n;
    return true;
  }
  if (key == "simulator") {
    auto b = plat::jget::asBool(v);
    if (!b) return false;
    p.simulator = *b;
    return true;
  }
  return false;
}

// Nothing reads a platform of its own: the model's first letters decide iOS or Android.
constexpr const char* kPlatformFollowsTheModel =
    "the platform follows the model (a model beginning with \"iP\" is iOS, any other Android): "
    "give model instead, ignored";

}  // namespace

// These sizes give a tall phone that is not a tablet: 1920 / 1080 is about 1.78, and the diagonal
// of 2.44 by 4.33 inches is about 4.97.
DeviceProfile desktopProfile() {
  DeviceProfile p;
  p.model = "Pixel 3";
  p.pixelWidth = 1080;
  p.pixelHeight = 1920;
  p.inchesWidth = 2.44;
  p.inchesHeight = 4.33;
  p.simulator = false;
  return p;
}

std::vector<std::string> applyProfileJson(DeviceProfile& profile, const plat::Json& values) {
  std::vector<std::string> problems;
  if (!values.is_object()) {
    problems.push_back("device profile: not an object, ignored");
    return problems;
  }
  for (const auto& [key, v] : values.items()) {
    if (key == "platform") problems.push_back(std::string("device profile: \"platform\": ") + kPlatformFollowsTheModel);
    else if (!applyOne(profile, key, v)) problems.push_back("device profile: bad value for \"" + key + "\", ignored");
  }
  return problems;
}

std::vector<std::string> applyProfileOverrides(DeviceProfile& profile, const std::vector<std::string>& overrides) {
  std::vector<std::string> problems;
  for (const auto& item : overrides) {
    // Only the first '=' splits the item, so "model=a=b" sets the model to "a=b". An item that
    // starts with '=' has no key and is refused.
    auto eq = item.find('=');
    if (eq == std::string::npos || eq == 0) {
      problems.push_back("device override \"" + item + "\": expected key=value, ignored");
      continue;
    }
    std::string key = item.substr(0, eq);
    if (key == "platform") {
      problems.push_back("device override \"" + item + "\": " + kPlatformFollowsTheModel);
      continue;
    }
    auto v = overrideValue(key, std::string_view(item).substr(eq + 1));
    if (!v || !applyOne(profile, key, *v)) problems.push_back("device override \"" + item + "\": bad key or value, ignored");
  }
  return problems;
}

// Later sources win: the overrides are applied over the file's values, and those over the desktop
// phone. A null fileValues skips the middle step.
DeviceProfileResult buildDeviceProfile(const plat::Json* fileValues, const std::vector<std::string>& overrides) {
  DeviceProfileResult r{desktopProfile(), {}};
  if (fileValues) r.problems = applyProfileJson(r.profile, *fileValues);
  auto more = applyProfileOverrides(r.profile, overrides);
  r.problems.insert(r.problems.end(), more.begin(), more.end());
  return r;
}

device::device(const DeviceProfile& profile, plat::Console& console) : profile_(profile), console_(console) {
  const std::string& model = profile_.model;
  isSimulator = profile_.simulator;
  // Integer form of height / width > 1.5; a size that is not positive is not tall.
  const long long w = profile_.pixelWidth, h = profile_.pixelHeight;
  // 1080 by 1920 is tall since 3840 > 3240; 1000 by 1500 is not, since exactly 1.5 gives 3000 on
  // both sides.
  isTall = w > 0 && h > 0 && 2 * h > 3 * w;
  // The test is case-sensitive, and any model without this prefix, even an empty one, counts as
  // Android.
  if (startsWith(model, "iP")) {
    isiOS = true;
    is_iPad = startsWith(model, "iPad");
  } else {
    isAndroid = true;
    isGoogle = true;
    // Kindle and Nook devices stay Android; only isGoogle is taken away.
    if (model == "Kindle Fire" || model == "WFJWI" || startsWith(model, "KF")) {
      isKindleFire = true;
      isGoogle = false;
    }
    if (startsWith(model, "Nook") || startsWith(model, "BNRV")) {
      isNook = true;
      isGoogle = false;
    }
    // A size that cannot be read (missing, not finite, not positive) is not a tablet.
    if (!isSimulator && goodInches(profile_.inchesWidth) && goodInches(profile_.inchesHeight)) {
      double wi = *profile_.inchesWidth, hi = *profile_.inchesHeight;
      // 4.5 by 7.5 inches has a diagonal of about 8.75 and is a tablet; exactly 6.5 is not.
      isAndroidTablet = std::sqrt(wi * wi + hi * hi) > kTabletDiagonal;
    }
  }
  // Prints the flags, so it has to run after all of them are set.
  whoAmI();
}

void device::whoAmI() const {
  console_.line("---- Device ----");
  console_.print("isAndroid", isAndroid);
  console_.print("isiOS", isiOS);
  console_.print("is_iPad", is_iPad);
  console_.print("isTall", isTall);
  console_.print("isSimulator", isSimulator);
  console_.print("isAndroidTablet", isAndroidTablet);
}

config::config(const DeviceProfile& profile) {
  double w = profile.pixelWidth, h = profile.pixelHeight;
  // One bad side replaces both, so the ratio comes from a single real screen rather than a mix of
  // two.
  if (w <= 0 || h <= 0) {
    // Not a screen size: lay out as the desktop phone would.
    auto d = desktopProfile();
    w = d.pixelWidth;
    h = d.pixelHeight;
  }
  // The width is fixed and the height follows the screen's shape: at 1080 by 1920 it is about 1.78
  // times contentWidth. The doubles keep the fraction.
  contentHeight = contentWidth * h / w;
}

}  // namespace comm
