// Where things stand on a phone, a tall phone and a tablet, read from the display objects' boxes
// and, where a picture draws something of its own (the header's stars, a title card's frame), from
// the picture's pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/image_cache.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/shell.hpp"
#include "support/game_fixture.hpp"
#include "support/screen_profiles.hpp"
#include "support/stage_rig.hpp"

namespace {

using core::app_settings;
using plat::Bounds;
using plat::Json;
using testing_support::ScreenProfile;

// The game at a profile's size, the clock synced and the entrance advert closed.
struct Game : testing_support::StageRig {
  plat::testing::FakeHttp http{loop, &files};
  std::unique_ptr<scenes::GameApp> app;

  Game(const ScreenProfile& s, Json settings, bool adverts = false) : StageRig(s.w, s.h) {
    http.respond(plat::BuildConfig::loadDefault().get("timeSourceUrl"), 200, "",
                 {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
    settings[app_settings::firstTurnOn] = false;
    files.writeDoc("settings", plat::dumpJson(settings));
    scenes::AppOptions o = testing_support::optionsFor(s);
    if (!adverts) o.config = testing_support::withoutAdverts();
    app = std::make_unique<scenes::GameApp>(stage, console, http, o);
    driver.appEvent(plat::AppEvent::Start);
    driver.advance(4000);
    closeAdvert();
  }
  scenes::AppContext& ctx() { return app->context(); }
  void closeAdvert() {
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    driver.settle();
  }
  // A screen, shown and settled (rows dropped in, titles grown).
  void open(const std::string& scene) {
    ASSERT_TRUE(ctx().scenes.gotoScene(scene));
    driver.advance(3500);
    closeAdvert();
  }
  Bounds box(const std::string& name) {
    plat::DisplayObject* o = driver.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->contentBounds() : Bounds{};
  }
};

bool overlap(const Bounds& a, const Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

std::string str(const Bounds& b) {
  return "[" + std::to_string(b.xMin) + ", " + std::to_string(b.yMin) + " .. " + std::to_string(b.xMax) + ", " +
         std::to_string(b.yMax) + "]";
}

// The images on stage that draw the resource `path`.
std::vector<plat::Image*> picturesOf(plat::Stage& st, const std::string& path) {
  auto bmp = st.images().load(path);
  std::vector<plat::Image*> out;
  std::function<void(plat::DisplayObject&)> walk = [&](plat::DisplayObject& o) {
    if (auto* img = dynamic_cast<plat::Image*>(&o); img && bmp && img->bitmap() == bmp) out.push_back(img);
    if (auto* g = dynamic_cast<plat::Group*>(&o))
      for (const auto& c : g->children()) walk(*c);
  };
  walk(st.root());
  return out;
}

// A picture's pixels (straight alpha, 0 to 1) and the map from its pixels to content units.
struct Pixels {
  const plat::Image& img;
  int w, h;
  explicit Pixels(const plat::Image& i) : img(i), w(i.bitmap()->width), h(i.bitmap()->height) {
    cairo_surface_flush(i.bitmap()->surface);
  }
  struct Px {
    double r, g, b, a;
  };
  Px at(int x, int y) const {
    cairo_surface_t* s = img.bitmap()->surface;
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const double a = (p >> 24) / 255.0;
    if (a == 0) return {0, 0, 0, 0};
    return {((p >> 16) & 255) / 255.0 / a, ((p >> 8) & 255) / 255.0 / a, (p & 255) / 255.0 / a, a};
  }
  bool bright(int x, int y) const {  // white or gold on the dark teal
    Px p = at(x, y);
    return p.a > 0.5 && p.r > 0.6;
  }
  bool gold(int x, int y) const {
    Px p = at(x, y);
    return p.a > 0.5 && p.r > 0.8 && p.g > 0.55 && p.b < 0.5;
  }
  // A box of pixels [x0, x1) x [y0, y1) in content units.
  Bounds toContent(double x0, double y0, double x1, double y1) const {
    Bounds c = img.contentBounds();
    const double sx = c.width() / w, sy = c.height() / h;
    return {c.xMin + x0 * sx, c.yMin + y0 * sy, c.xMin + x1 * sx, c.yMin + y1 * sy, false};
  }
  // The box of the pixels that are not see-through.
  Bounds drawn() const {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y).a > 0.5) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return toContent(x0, y0, x1 + 1, y1 + 1);
  }
  // Inside the gold frame: from each edge's middle inwards, the first pixel past the frame's stroke.
  Bounds insideFrame() const {
    auto edge = [](int from, int step, int n, const std::function<bool(int)>& isGold) {
      int i = from;
      while (i >= 0 && i < n && !isGold(i)) i += step;
      while (i >= 0 && i < n && isGold(i)) i += step;
      return i;
    };
    const int left = edge(0, 1, w, [&](int x) { return gold(x, h / 2); });
    const int right = edge(w - 1, -1, w, [&](int x) { return gold(x, h / 2); });
    const int top = edge(0, 1, h, [&](int y) { return gold(w / 2, y); });
    const int bottom = edge(h - 1, -1, h, [&](int y) { return gold(w / 2, y); });
    return toContent(left, top, right + 1, bottom + 1);
  }
  // The stars along the bar's middle: runs of columns with white or gold pixels, clear of the
  // border and its rounded corners.
  std::vector<Bounds> stars() const {
    const int y0 = h / 4, y1 = h - h / 4, x0 = w / 80, x1 = w - w / 80;
    std::vector<Bounds> out;
    int runStart = -1, top = h, bottom = -1;
    for (int x = x0; x <= x1; ++x) {
      int t = h, b = -1;
      if (x < x1)
        for (int y = y0; y < y1; ++y)
          if (bright(x, y)) t = std::min(t, y), b = std::max(b, y);
      if (b >= 0 && runStart < 0) runStart = x, top = h, bottom = -1;
      if (b >= 0) {
        top = std::min(top, t), bottom = std::max(bottom, b);
      } else if (runStart >= 0) {
        out.push_back(toContent(runStart, top, x, bottom + 1));
        runStart = -1;
      }
    }
    return out;
  }
};

// On the tablet the panel is taller than the screen: scaled down, it and its buttons stay above
// the banner.
TEST(ScreenLayout, AskFriendsPanelAndButtonsStayAboveTheBanner) {
  for (const ScreenProfile& s : testing_support::kScreenProfiles) {
    SCOPED_TRACE(s.name);
    Game g(s, Json{{app_settings::maxSolvedLevelKey, 140}, {app_settings::coinsKey, 12}}, true);
    g.open("scene_puzzle");
    ASSERT_NE(g.driver.find("adBanner"), nullptr);
    const double bannerTop = g.box("adBanner").yMin;
    ASSERT_TRUE(g.driver.tap("addCoins"));
    g.driver.advance(1500);
    ASSERT_TRUE(g.driver.tap("getHints_shareQ"));
    g.driver.advance(1500);
    ASSERT_EQ(g.ctx().scenes.currentOverlay()->name(), "overlay_askfriends");
    for (const char* n : {"askFriendsPanel", "askFriends_facebook", "askFriends_instagram", "askFriends_twitter"}) {
      const Bounds b = g.box(n);
      EXPECT_GE(b.yMin, 0) << n << " " << str(b);
      EXPECT_LE(b.yMax, bannerTop) << n << " " << str(b);
      EXPECT_GE(b.xMin, 0) << n;
      EXPECT_LE(b.xMax, g.stage.contentWidth()) << n;
    }
  }
}

// The header picture's stars lie where no balance or coin icon stands, however many digits.
TEST(ScreenLayout, BalanceAndCoinIconClearOfTheHeaderStars) {
  for (const ScreenProfile& s : testing_support::kScreenProfiles)
    for (int coins : {12, 1234}) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(coins));
      Game g(s, Json{{app_settings::maxSolvedLevelKey, 140}, {app_settings::coinsKey, coins}});
      g.open("scene_puzzle");
      auto headers = picturesOf(g.stage, "res/header1.png");
      ASSERT_EQ(headers.size(), 1u);
      const std::vector<Bounds> stars = Pixels(*headers[0]).stars();
      ASSERT_FALSE(stars.empty());
      for (const char* n : {"coinsCount", "addCoins"}) {
        const Bounds b = g.box(n);
        for (const Bounds& star : stars) EXPECT_FALSE(overlap(b, star)) << n << " " << str(b) << " star " << str(star);
      }
    }
}

// The line under the daily title stays inside the card's gold frame.
TEST(ScreenLayout, DailyTitleLineInsideTheCardFrame) {
  for (const ScreenProfile& s : testing_support::kScreenProfiles)
    for (int solved : {0, 11}) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(solved));
      Game g(s, Json{{app_settings::maxSolvedLevelKey, 140}, {app_settings::numOfDailySolved, solved}});
      g.open("scene_dailytable");
      auto cards = picturesOf(g.stage, "res/dailytitle.png");
      ASSERT_EQ(cards.size(), 1u);
      const Bounds frame = Pixels(*cards[0]).insideFrame();
      const Bounds line = g.box("dtTitleLine");
      EXPECT_GE(line.xMin, frame.xMin) << str(line) << " in " << str(frame);
      EXPECT_LE(line.xMax, frame.xMax) << str(line) << " in " << str(frame);
      EXPECT_GE(line.yMin, frame.yMin) << str(line) << " in " << str(frame);
      EXPECT_LE(line.yMax, frame.yMax) << str(line) << " in " << str(frame);
    }
}

// Content lifted for the keyboard passes under the header: whatever of a text is still on
// screen above the header's lower edge lies inside the header's box, which is drawn above it.
TEST(ScreenLayout, LiftedReferalTextNeverShowsAboveTheHeader) {
  for (const ScreenProfile& s : testing_support::kScreenProfiles) {
    SCOPED_TRACE(s.name);
    Game g(s, Json{{app_settings::maxSolvedLevelKey, 140}, {app_settings::myReferalCodeStatus, "ready"}});
    g.open("scene_referal");
    ASSERT_TRUE(g.driver.tap("referalSms"));  // the own code shows too
    ASSERT_TRUE(g.driver.tap("referalField"));
    g.driver.advance(100);
    // What the header draws (its tap square is invisible) and the bar's picture in it.
    auto* header = dynamic_cast<plat::Group*>(g.driver.find("referalHeader"));
    ASSERT_NE(header, nullptr);
    Bounds cover, bar;
    for (const auto& c : header->children()) {
      if (!c->isVisible() || c->alpha() == 0) continue;
      cover.add(c->contentBounds());
      if (dynamic_cast<plat::Image*>(c.get())) bar = c->contentBounds();
    }
    ASSERT_FALSE(bar.empty);
    for (const char* n : {"referalIntro", "referalCode", "referalStatus", "referalPrompt"}) {
      const Bounds b = g.box(n);
      if (b.yMax <= 0 || b.yMin >= bar.yMax) continue;  // off the screen, or below the header
      EXPECT_LE(cover.yMin, std::max(b.yMin, 0.0) + 1e-9) << n << " " << str(b) << " header " << str(cover);
    }
  }
}

// The title card hangs over its row; the first row below it stays clear of what it draws.
TEST(ScreenLayout, FirstRowClearOfTheTitleCard) {
  struct Screen {
    const char* scene;
    const char* picture;
    const char* inFirstRow;  // a text of the row below the title card
  };
  const Screen kScreens[] = {{"scene_mm", "res/titleIcon.png", "mmPackTitle_1"},
                             {"scene_dailytable", "res/dailytitle.png", "dtWeekday_1"}};
  for (const ScreenProfile& s : testing_support::kScreenProfiles)
    for (const Screen& sc : kScreens) {
      SCOPED_TRACE(std::string(s.name) + " " + sc.scene);
      Game g(s, Json{{app_settings::maxSolvedLevelKey, sc.scene == std::string("scene_mm") ? 0 : 140}});
      g.open(sc.scene);
      auto cards = picturesOf(g.stage, sc.picture);
      ASSERT_EQ(cards.size(), 1u);
      const Bounds card = Pixels(*cards[0]).drawn();
      plat::DisplayObject* text = g.driver.find(sc.inFirstRow);
      ASSERT_NE(text, nullptr);
      // The row's content: its frame with everything on it.
      const Bounds row = text->parent()->contentBounds();
      EXPECT_LT(card.yMax, row.yMin) << "card " << str(card) << " row " << str(row);
      EXPECT_LT(card.yMax, text->contentBounds().yMin);
    }
}

}  // namespace
