#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "comm/base/analytics.hpp"
#include "comm/base/device.hpp"
#include "support/temp_dir.hpp"

using comm::device;
using comm::DeviceProfile;
using plat::Json;

namespace {

// Without inches the screen's physical size is unknown, and such a device is not taken for an
// Android tablet.
DeviceProfile profile(std::string model, int w, int h, std::optional<double> inW = std::nullopt,
                      std::optional<double> inH = std::nullopt, bool simulator = false) {
  DeviceProfile p;
  p.model = std::move(model);
  p.pixelWidth = w;
  p.pixelHeight = h;
  p.inchesWidth = inW;
  p.inchesHeight = inH;
  p.simulator = simulator;
  return p;
}

// Joins the names of the set flags in a fixed order, so one text comparison also catches a flag
// that should not be set. The expected texts in the table must keep this order.
std::string flags(const device& d) {
  std::string s;
  auto add = [&](bool f, const char* n) {
    if (f) s += std::string(s.empty() ? "" : " ") + n;
  };
  add(d.isSimulator, "sim");
  add(d.isTall, "tall");
  add(d.isiOS, "ios");
  add(d.is_iPad, "ipad");
  add(d.isAndroid, "android");
  add(d.isGoogle, "google");
  add(d.isKindleFire, "kindle");
  add(d.isNook, "nook");
  add(d.isAndroidTablet, "tablet");
  return s;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(DeviceFlags, TableOfProfiles) {
  struct Case {
    DeviceProfile p;
    const char* expected;
  };
  // Tall means a height above 1.5 times the width: 961 / 640 passes, 960 / 640 does not. An
  // Android tablet needs a diagonal above 6.5 inches: 3.5 by 5.5 gives about 6.52, while 2.5 by
  // 6.0 gives exactly 6.5 and fails. Negative and infinite inches need a refusal of their own,
  // since the diagonal of -8 by -9 would come out at about 12.
  const Case cases[] = {
      {profile("iPhone10,3", 1125, 2436), "tall ios"},
      {profile("iPad7,5", 1536, 2048, 7.0, 9.0), "ios ipad"},  // inches only count on Android
      {profile("iPod touch", 640, 1136), "tall ios"},
      {profile("IPhone", 640, 960), "android google"},  // only "iP" counts
      {profile("KFTHWI", 800, 1280, 4.0, 6.0), "tall android kindle tablet"},
      {profile("Kindle Fire", 600, 1024), "tall android kindle"},
      {profile("WFJWI", 600, 1024), "tall android kindle"},
      {profile("BNRV200", 600, 1024), "tall android nook"},
      {profile("NookColor", 600, 1024), "tall android nook"},
      {profile("Pixel 3", 640, 960), "android google"},  // exactly 1.5: not tall
      {profile("Pixel 3", 640, 961), "tall android google"},
      {profile("Tab", 1200, 1920, 3.5, 5.5), "tall android google tablet"},     // diagonal ~6.52
      {profile("Phone", 1080, 1920, 3.0, 5.7), "tall android google"},          // ~6.44
      {profile("Edge", 1080, 1920, 2.5, 6.0), "tall android google"},           // exactly 6.5
      {profile("Tab", 1200, 1920, 3.5, 5.5, true), "sim tall android google"},  // simulator: never a tablet
      {profile("Tab", 1200, 1920, 3.5, std::nullopt), "tall android google"},
      {profile("Tab", 1200, 1920, kNaN, 9.0), "tall android google"},
      {profile("Tab", 1200, 1920, kInf, kInf), "tall android google"},
      {profile("Tab", 1200, 1920, -8.0, -9.0), "tall android google"},
      {profile("Pixel 3", 0, 1920), "android google"},  // no width: not tall, no crash
      {profile("Pixel 3", 1080, 0), "android google"},
  };
  for (const auto& c : cases) {
    plat::Console console(false);
    device d(c.p, console);
    EXPECT_EQ(flags(d), c.expected) << c.p.model << " " << c.p.pixelWidth << "x" << c.p.pixelHeight;
  }
}

TEST(DeviceFlags, WhoAmIPrintsOnceWhenComputed) {
  plat::Console console(false);
  device d(profile("iPad4,1", 1536, 2048), console);
  // The whole output is compared, so a second print, or one more flag in the list, fails here. The
  // constructor alone must have printed it, as nothing else has been called on d.
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"---- Device ----", "isAndroid\tfalse", "isiOS\ttrue",
                                                       "is_iPad\ttrue", "isTall\tfalse", "isSimulator\tfalse",
                                                       "isAndroidTablet\tfalse"}));
}

TEST(DeviceProfileSource, DesktopDefaultIsAnAndroidPhone) {
  plat::Console console(false);
  auto r = comm::buildDeviceProfile(nullptr, {});
  EXPECT_TRUE(r.problems.empty());
  device d(r.profile, console);
  EXPECT_EQ(flags(d), "tall android google");
  comm::config c(r.profile);
  // The content area is 800 wide and takes the screen's proportions: 800 * 1920 / 1080 is about
  // 1422.2.
  EXPECT_NEAR(c.contentHeight, 800.0 * 1920 / 1080, 1e-9);
  EXPECT_EQ(c.fps, 30);
  EXPECT_EQ(c.scale, "letterbox");
  EXPECT_EQ(c.iphoneNotificationTypes, (std::vector<std::string>{"badge", "sound", "alert", "newsstand", "custom"}));
}

TEST(DeviceProfileSource, FileThenOverridesWithBadValuesRefused) {
  // null is a valid value for inches and means unknown, whereas the text "5" is refused because it
  // is not a number. pixelHeight2 is refused as an unknown key.
  Json file = {{"model", "iPhone8,1"},   {"pixelWidth", 750},
               {"pixelHeight", 1334},    {"inchesWidth", nullptr}, {"simulator", true},
               {"pixelHeight2", 1},      {"inchesHeight", "5"}};
  // Overrides are applied in order, each on its own: the bad pixelHeight=abc is dropped and the
  // later pixelHeight=2048 still counts.
  auto r = comm::buildDeviceProfile(&file, {"simulator=false", "pixelWidth=0", "pixelHeight=abc", "inchesHeight=nan",
                                            "inchesHeight=inf", "noequals", "=1", "model=iPad6,3", "pixelHeight=2048"});
  const auto& p = r.profile;
  EXPECT_EQ(p.model, "iPad6,3");
  EXPECT_EQ(p.pixelWidth, 750);  // 0 refused
  EXPECT_EQ(p.pixelHeight, 2048);
  EXPECT_FALSE(p.inchesWidth);
  EXPECT_EQ(p.inchesHeight, comm::desktopProfile().inchesHeight);  // "5" and nan/inf refused
  EXPECT_FALSE(p.simulator);
  // Two from the file (pixelHeight2 and the text "5") and six from the overrides: the zero width,
  // "abc", "nan", "inf", the entry without "=" and the one without a key.
  EXPECT_EQ(r.problems.size(), 8u);
  for (const auto& m : r.problems) EXPECT_NE(m.find("ignored"), std::string::npos) << m;

  DeviceProfile q = comm::desktopProfile();
  // A file that is not an object gives one problem for the whole of it.
  EXPECT_EQ(comm::applyProfileJson(q, Json::array()).size(), 1u);
  // An empty value clears the inches, as null does in the file.
  EXPECT_TRUE(comm::applyProfileOverrides(q, {"inchesWidth=", "inchesHeight=7.5", "pixelWidth=1200"}).empty());
  EXPECT_FALSE(q.inchesWidth);
  EXPECT_EQ(q.inchesHeight, 7.5);
  EXPECT_EQ(q.pixelWidth, 1200);
}

// Nothing would read a platform of its own, so it is refused from either source with the hint.
TEST(DeviceProfileSource, PlatformIsRefusedForTheModelDecidesIt) {
  plat::Console console(false);
  Json file = {{"platform", "ios"}};
  auto r = comm::buildDeviceProfile(&file, {"platform=ios"});
  const std::string hint =
      "the platform follows the model (a model beginning with \"iP\" is iOS, any other Android): give model "
      "instead, ignored";
  // The file's problems come before those of the overrides, and each message names its source.
  EXPECT_EQ(r.problems, (std::vector<std::string>{"device profile: \"platform\": " + hint,
                                                  "device override \"platform=ios\": " + hint}));
  EXPECT_EQ(flags(device(r.profile, console)), "tall android google");
  // The model alone turns the desktop profile into an iOS device; its pixels stay 1080 by 1920,
  // hence still tall.
  EXPECT_EQ(flags(device(comm::buildDeviceProfile(nullptr, {"model=iPhone8,1"}).profile, console)), "tall ios");
}

TEST(DeviceProfileSource, ContentAreaGuardsZeroSize) {
  // 800 * 1136 / 640 = 1420.
  EXPECT_NEAR(comm::config(profile("x", 640, 1136)).contentHeight, 1420.0, 1e-9);
  // A zero width cannot be divided by, so the height falls back to that of a 1080 by 1920 screen.
  EXPECT_NEAR(comm::config(profile("x", 0, 1136)).contentHeight, 800.0 * 1920 / 1080, 1e-9);
}

namespace {
struct PluginFixture : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::Loop loop;
  comm::PluginCallLog calls{files, console};
  comm::StandInCrashReports crash{calls};
  comm::StandInAnalytics ga{calls};

  // Gives the parsed calls in the order they were made, or an empty list while no call has created
  // the file.
  std::vector<Json> fileLines() {
    std::vector<Json> out;
    std::istringstream in(files.readDoc("plugin_calls.jsonl").value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(*plat::parseJson(line));
    return out;
  }
};
}  // namespace

using Breadcrumbs = PluginFixture;

TEST_F(Breadcrumbs, AndroidDeviceGoesToThePluginElsewhereToTheConsole) {
  device phone(comm::desktopProfile(), console);
  comm::fabric f(phone, console, &crash);
  // A call without text still leaves a breadcrumb, the bare prefix "F: ".
  f.log();
  f.log("scene_puzzle");
  auto lines = fileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Json{{"plugin", "crashReports"}, {"call", "log"}, {"args", {{"text", "F: "}}}}));
  EXPECT_EQ(lines[1]["args"]["text"], "F: scene_puzzle");
  EXPECT_FALSE(console.contains("F: scene_puzzle"));

  // An iOS model and a simulated Android device: both have the plug-in at hand and must still
  // print to the console.
  for (const auto& p : {profile("iPhone9,1", 750, 1334), profile("Pixel", 1080, 1920, std::nullopt, std::nullopt, true)}) {
    console.clear();
    device other(p, console);
    comm::fabric g(other, console, &crash);
    g.log("menu");
    EXPECT_TRUE(console.contains("F: menu")) << p.model;
  }
  // An Android device without a loaded plug-in falls back to the console.
  comm::fabric h(phone, console, nullptr);
  h.log("x");
  EXPECT_TRUE(console.contains("F: x"));
  // Still the two calls of the phone, so none of the console cases wrote to the log as well.
  EXPECT_EQ(fileLines().size(), 2u);
}

TEST_F(Breadcrumbs, CallLogNeverThrowsWhenItCannotWrite) {
  files.setFailWrites(true);
  crash.log("F: lost");
  EXPECT_FALSE(files.docExists("plugin_calls.jsonl"));
  files.setFailWrites(false);
  // Joined to the docs folder, this name would land one level up, in dir itself, which is where
  // the check below looks.
  comm::PluginCallLog badName(files, console, "../escape");
  comm::StandInCrashReports c2(badName);
  c2.log("F: x");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape"));
  crash.log(std::string("F: \xff\xfe", 5));  // bad UTF-8 still writes one JSON line
  // One line only: the call made while writes failed is dropped, not kept for later, and the badly
  // named log did not fall back to this file.
  EXPECT_EQ(fileLines().size(), 1u);
}

TEST_F(Breadcrumbs, CallLogIsCapped) {
  // The cap holds for each file. The 500 texts alone, at 22 bytes or more, come to over 11000
  // bytes, so two files of 2000 cannot hold them and old lines must go.
  comm::PluginCallLog capped(files, console, "calls.jsonl", 2000);
  comm::StandInCrashReports c(capped);
  for (int i = 0; i < 500; ++i) c.log("F: breadcrumb number " + std::to_string(i));
  auto size = [&](const char* name) { return std::filesystem::file_size(*files.docPath(name)); };
  EXPECT_LE(size("calls.jsonl"), 2000u);
  EXPECT_LE(size("calls.jsonl.1"), 2000u);
  // More than one cap in total shows that the older file keeps real lines and that the log is not
  // simply emptied when full.
  EXPECT_GT(size("calls.jsonl") + size("calls.jsonl.1"), 2000u);
  std::string last = *files.readDoc("calls.jsonl");
  // The newest call must be in the main file, and the newline at the end shows that its line was
  // written whole.
  EXPECT_NE(last.find("breadcrumb number 499\""), std::string::npos);
  EXPECT_EQ(last.back(), '\n');
  EXPECT_FALSE(files.docExists("calls.jsonl.2"));
}

using Analytics = PluginFixture;

TEST_F(Analytics, ReportOnceSendsOneEventAndRecordsTheKeyOnAndroid) {
  comm::eventRecorder recorder(files, console, loop);
  device phone(comm::desktopProfile(), console);
  comm::analytics a(phone, recorder, &ga);
  a.init("UA-1");
  a.reportOnce("OpenedSplash");
  a.reportOnce("OpenedSplash");
  a.report("puzzle", "solved", "12");
  auto lines = fileLines();
  // init, one event for the two reportOnce calls, and the plain report.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["call"], "init");
  EXPECT_EQ(lines[1]["args"], (Json{{"category", "report_once"}, {"action", "OpenedSplash"}, {"label", "OpenedSplash"}}));
  EXPECT_EQ(lines[2]["args"]["label"], "12");
  // "analytics" follows the label without a space. The key is what the recorder looks up, so
  // another spelling would make events already recorded count as new and be sent again.
  EXPECT_EQ(comm::analytics::onceKey("OpenedSplash"), "report_once OpenedSplash OpenedSplashanalytics");
  EXPECT_EQ(recorder.timesOccured("report_once OpenedSplash OpenedSplashanalytics"), 1);
}

TEST_F(Analytics, ReportOnceWithoutAPluginRecordsNothing) {
  // Nothing was sent, so a later run with the plug-in still sends the event.
  comm::eventRecorder recorder(files, console, loop);
  device phone(comm::desktopProfile(), console);
  comm::analytics none(phone, recorder, nullptr);
  // The key may be recorded only when the event is sent; recorded here, it would keep the second
  // object, which shares the recorder, from ever sending it.
  none.reportOnce("OpenedSplash");
  EXPECT_FALSE(recorder.hasEverOccured(comm::analytics::onceKey("OpenedSplash")));
  comm::analytics a(phone, recorder, &ga);
  a.reportOnce("OpenedSplash");
  EXPECT_EQ(fileLines().size(), 1u);
  EXPECT_TRUE(recorder.hasEverOccured(comm::analytics::onceKey("OpenedSplash")));
}

TEST_F(Analytics, NothingOnIos) {
  comm::eventRecorder recorder(files, console, loop);
  device phone(profile("iPhone9,1", 750, 1334), console);
  comm::analytics a(phone, recorder, &ga);
  a.init("UA-1");
  a.reportOnce("OpenedSplash");
  a.report("a", "b", "c");
  // The plug-in is given, so it is the device that stops the calls. The missing files show that
  // neither the call log nor the recorder wrote anything.
  EXPECT_FALSE(files.docExists("plugin_calls.jsonl"));
  EXPECT_FALSE(recorder.hasEverOccured(comm::analytics::onceKey("OpenedSplash")));
  EXPECT_FALSE(files.docExists("EventRecorder_records"));
}
