// The message dialog over a plain screen, driven headless: taps, the clock and the back-key hook
// as the app's chain calls it.
#include "scenes/generic_overlay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/build_config.hpp"
#include "support/headless_stage.hpp"
#include "support/screen_profiles.hpp"
#include "support/stage_rig.hpp"

namespace {

using scenes::DialogParams;
using scenes::generic_overlay;

// taps() counts this exact path among the played sounds. If the dialog played another file, the
// silent-press test would still pass on its zero; only the count of one after a normal release
// would fail.
const char* const kTap = "res/sounds/click.mp3";

// A screen with one big button, to see whether anything reaches it.
class Below : public plat::Scene {
 public:
  explicit Below(int& taps) : taps_(&taps) {}

 protected:
  // The button spans the whole content area, centred because its position is its middle, so a
  // touch that gets past the dialog at any point is counted.
  void create(const plat::SceneEvent&) override {
    plat::ButtonOptions o;
    o.id = "belowButton";
    o.width = stage().contentWidth();
    o.height = stage().contentHeight();
    o.cornerRadius = 0;
    auto* b = view().add<plat::Button>(stage(), o);
    b->setPosition(stage().contentWidth() / 2, stage().contentHeight() / 2);
    // The handler captures a copy of the pointer, not the scene, so it depends only on the
    // counter, which lives in DialogWorld and keeps its count if the scene is built again.
    int* taps = taps_;
    b->onRelease = [taps](plat::Button&, const plat::TouchEvent&) { ++*taps; };
  }

 private:
  int* taps_;
};

// One onComplete call, copied out by value while it runs, because the event's target belongs to a
// dialog that is gone 50 ms later. targetId stays empty when the event has no target.
struct Completed {
  std::string id;
  int buttonIndex = 0;
  std::string buttonName;
  std::string targetId;
  bool dialogShown = false;
};

// The stage, settings and sounds a dialog needs, a manager showing "below", and the dialog
// registered. Pixel size as given.
struct DialogWorld {
  // The order of these members matters: settings is built from config and sounds from settings.
  // manager comes after them, so on destruction its scenes and overlays go before the sounds that
  // the dialog was registered with.
  plat::BuildConfig config;
  core::app_settings settings;
  core::Sounds sounds;
  plat::SceneManager manager;
  plat::HeadlessDriver& driver;
  int belowTaps = 0;
  std::vector<Completed> completed;

  DialogWorld(plat::Stage& stage, plat::HeadlessDriver& d, plat::Files& files, plat::Console& console)
      : settings(files, console, config, {}), sounds(stage, settings), manager(stage), driver(d) {
    // The factory captures this, so a DialogWorld must stay where it was built and not be copied
    // or moved.
    manager.registerScene("below", [this] { return std::make_unique<Below>(belowTaps); });
    scenes::registerGenericOverlay(manager, sounds);
    manager.gotoScene("below");
    driver.settle();
  }

  // Null when no overlay is up, and also when the current overlay is of another type.
  generic_overlay* dialog() const { return dynamic_cast<generic_overlay*>(manager.currentOverlay()); }

  // Records every onComplete, with whether the dialog was still on screen then.
  DialogParams recording(DialogParams p) {
    // Replaces any onComplete already set in p. The shown flag needs both the manager's overlay
    // and the panel in the display tree, so a dialog that is only half taken down counts as not
    // shown.
    p.onComplete = [this](const std::string& id, const scenes::ButtonReleaseEvent& e) {
      completed.push_back({id, e.buttonIndex(), e.buttonName(), e.target ? e.target->id() : "",
                           dialog() != nullptr && driver.find("dialogPanel") != nullptr});
    };
    return p;
  }

  // The timed tests count from the return of this method: 399 ms after it the backdrop is still
  // transparent. A failed ASSERT here leaves only this method, and the calling test goes on.
  void show(DialogParams p) {
    ASSERT_TRUE(scenes::showDialog(manager, std::move(p)));
    driver.settle();
    ASSERT_NE(dialog(), nullptr);
  }

  // A name that is not on screen gives a default Bounds, which callers recognise by its empty
  // flag.
  plat::Bounds bounds(const std::string& name) const {
    plat::DisplayObject* o = driver.find(name);
    return o ? o->contentBounds() : plat::Bounds{};
  }
  // A button's own box (its shape; the label may reach past it vertically).
  plat::Bounds buttonBox(const std::string& name) const {
    // Relies on the shape being the button's first child; anything added before it would be
    // measured in its place. A missing button gives an empty box, as bounds() does.
    auto* b = dynamic_cast<plat::Group*>(driver.find(name));
    return b && b->numChildren() > 0 ? b->child(0)->contentBounds() : plat::Bounds{};
  }
};

struct DialogTest : testing_support::HeadlessStage {
  DialogWorld world{stage, driver, files, console};

  generic_overlay* dialog() const { return world.dialog(); }
  // Counts from the start of the test, not since the last call.
  int taps() const {
    auto n = sound.names();
    return static_cast<int>(std::count(n.begin(), n.end(), kTap));
  }
  double centerX() const { return stage.contentWidth() / 2; }
  double centerY() const { return stage.contentHeight() / 2; }
};

DialogParams threeButtons() {
  DialogParams p;
  p.title = "تنبيه";
  p.positiveText = "نعم";
  p.negativeText = "لا";
  p.neutralText = "لاحقا";
  return p;
}

// ---- Geometry

struct GeometryCase {
  const char* what;
  bool title, body;
  bool positive, negative, neutral;
  bool positiveImage;
  // Expected panel height. The values in the table add up from 100 for every shape, 140 more with
  // a title and 300 more with a body: 100 + 140 + 300 = 540.
  double h;
  // Button name -> centre x relative to the panel's centre, width.
  std::vector<std::pair<const char*, double>> centres;
  // In the table this is 630 divided by the number of columns: 630, 315 or 210. The bare shape has
  // no buttons, so its 0 is not compared with anything.
  double buttonWidth;
};

TEST_F(DialogTest, GeometryOfEveryShape) {
  // The width of one of three columns, about 226.67. The first column's centre is 113.33 from the
  // left edge, and less the half width of 340 that gives -226.67, one third left of the middle.
  const double third = 680.0 / 3;
  const std::vector<GeometryCase> cases = {
      {"bare", false, false, false, false, false, false, 100, {}, 0},
      {"empty title, one button", true, false, true, false, false, false, 240, {{"dialogPositive", 0}}, 630},
      {"title, body, one button", true, true, true, false, false, false, 540, {{"dialogPositive", 0}}, 630},
      {"body, two buttons", false, true, true, true, false, false, 400,
       {{"dialogPositive", -170}, {"dialogNegative", 170}}, 315},
      {"title, three buttons", true, false, true, true, true, false, 240,
       {{"dialogPositive", -third}, {"dialogNegative", 0}, {"dialogNeutral", third}}, 210},
      {"title, body, three buttons", true, true, true, true, true, false, 540,
       {{"dialogPositive", -third}, {"dialogNegative", 0}, {"dialogNeutral", third}}, 210},
      {"positive image counts a column", false, true, false, true, false, true, 400, {{"dialogNegative", 170}}, 315},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogParams p;
    if (c.title) p.title = "";
    if (c.body) p.messageBody = "نص الرسالة";
    if (c.positive) p.positiveText = "نعم";
    if (c.negative) p.negativeText = "لا";
    if (c.neutral) p.neutralText = "لاحقا";
    // An image without positive text draws no positive button here but still takes the first of
    // two columns. The lone negative button therefore sits at +170 with width 315, not at 0 with
    // 630.
    p.positiveImage = c.positiveImage;
    world.show(p);

    plat::Bounds panel = world.bounds("dialogPanel");
    EXPECT_NEAR(panel.width(), 680, 1e-6);
    EXPECT_NEAR(panel.height(), c.h, 1e-6);
    EXPECT_NEAR((panel.xMin + panel.xMax) / 2, centerX(), 1e-6);
    EXPECT_NEAR((panel.yMin + panel.yMax) / 2, centerY(), 1e-6);
    EXPECT_EQ(world.driver.find("dialogTitleBar") != nullptr, c.title);
    EXPECT_EQ(world.driver.find("dialogBody") != nullptr, c.body);

    // The loop over the expected centres would miss a button that should not be there, so the
    // drawn ones are counted as well.
    int drawn = 0;
    for (const char* name : {"dialogPositive", "dialogNegative", "dialogNeutral"}) drawn += world.driver.find(name) != nullptr;
    EXPECT_EQ(drawn, static_cast<int>(c.centres.size()));
    for (const auto& [name, dx] : c.centres) {
      SCOPED_TRACE(name);
      plat::Bounds b = world.buttonBox(name);
      ASSERT_FALSE(b.empty);
      EXPECT_NEAR(b.width(), c.buttonWidth, 1e-6);
      EXPECT_NEAR(b.height(), 100, 1e-6);
      EXPECT_NEAR((b.xMin + b.xMax) / 2, centerX() + dx, 1e-6);
      // A button 100 high centred 55 above the panel's bottom edge leaves a gap of 5 below it.
      EXPECT_NEAR((b.yMin + b.yMax) / 2, panel.yMax - 55, 1e-6);
      // Closest for three columns: the outer button reaches 226.67 + 105 = 331.67 from the middle,
      // against the panel's 340.
      EXPECT_GE(b.xMin, panel.xMin);
      EXPECT_LE(b.xMax, panel.xMax);
    }
    // The close icon sits on the title bar's line, title or not, inside the panel.
    world.driver.advance(1200);
    plat::Bounds close = world.bounds("dialogClose");
    ASSERT_FALSE(close.empty);
    EXPECT_NEAR((close.xMin + close.xMax) / 2, centerX() + 290, 1e-6);
    EXPECT_NEAR((close.yMin + close.yMax) / 2, panel.yMin + 70, 1e-6);
    // Tightest for the bare panel, which is 100 high: the icon's centre is at 70, so only 30
    // remain below it.
    EXPECT_LE(close.yMax, panel.yMax);

    // All shapes share one world, so each dialog must be fully gone before the next is shown, or
    // the lookups by name could find the old one's pieces.
    world.manager.hideOverlay(dialog()->instance());
    world.driver.settle();
    ASSERT_EQ(dialog(), nullptr);
  }
}

TEST_F(DialogTest, CentreOfColumn) {
  // Columns count from 0 and the result is measured from the panel's left edge, as (index + 0.5) *
  // 680 / count. For index 1 of 2 that is 1.5 * 340 = 510, which is the +170 from the middle seen
  // in the geometry table.
  EXPECT_DOUBLE_EQ(generic_overlay::centerOfColumn(0, 1), 340);
  EXPECT_DOUBLE_EQ(generic_overlay::centerOfColumn(1, 2), 510);
  EXPECT_DOUBLE_EQ(generic_overlay::centerOfColumn(2, 3), 680.0 / 3 * 2 + 680.0 / 6);
}

// ---- Buttons

TEST_F(DialogTest, ReleaseCallsOnCompleteWhileShownThenHidesAt50Ms) {
  DialogParams p;
  p.messageBody = "هل تريد المتابعة؟";
  p.positiveText = "نعم";
  p.negativeText = "لا";
  world.show(world.recording(p));
  ASSERT_TRUE(world.driver.tap("dialogNegative"));
  ASSERT_EQ(world.completed.size(), 1u);
  EXPECT_EQ(world.completed[0].id, "negative");
  EXPECT_EQ(world.completed[0].buttonIndex, 2);
  EXPECT_TRUE(world.completed[0].dialogShown);
  EXPECT_EQ(taps(), 1);
  // The button is looked up again after its release, which also shows that it is still in the
  // tree.
  auto* released = dynamic_cast<plat::Button*>(world.driver.find("dialogNegative"));
  ASSERT_NE(released, nullptr);
  EXPECT_DOUBLE_EQ(released->xScale(), 0.95);

  // Closing: a second release, on either button, does nothing; nor does the back key.
  world.driver.advance(10);
  // The tap itself succeeds because the closing dialog's buttons still take touches. What must not
  // change is the number of callbacks and sounds, and nothing may fall through to the screen
  // below.
  EXPECT_TRUE(world.driver.tap("dialogPositive"));
  EXPECT_TRUE(world.driver.tap("dialogNegative"));
  // True means the key was handled, so even a closing dialog keeps it from being passed on.
  EXPECT_TRUE(world.manager.nav().overlayOnBack.call());
  EXPECT_EQ(world.completed.size(), 1u);
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(world.belowTaps, 0);

  world.driver.advance(39);  // +49 ms
  EXPECT_NE(dialog(), nullptr);
  world.driver.advance(1);  // +50 ms
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(world.driver.find("dialogPanel"), nullptr);
  EXPECT_FALSE(world.manager.nav().overlayOnBack);
  EXPECT_EQ(world.completed.size(), 1u);
  EXPECT_EQ(world.belowTaps, 0);
}

TEST_F(DialogTest, TwoFingersOnTwoButtonsGiveOneOnComplete) {
  DialogParams p = world.recording(threeButtons());
  world.show(p);
  plat::Bounds a = world.buttonBox("dialogPositive"), b = world.buttonBox("dialogNeutral");
  // Both fingers are down before either lifts, which tap() cannot do. The second press began while
  // the dialog was still open, so its release has to be refused at the release, not at the press.
  world.driver.touchBegin((a.xMin + a.xMax) / 2, (a.yMin + a.yMax) / 2, 1);
  world.driver.touchBegin((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 2);
  world.driver.touchEnd((a.xMin + a.xMax) / 2, (a.yMin + a.yMax) / 2, 1);
  world.driver.touchEnd((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 2);
  ASSERT_EQ(world.completed.size(), 1u);
  EXPECT_EQ(world.completed[0].id, "positive");
}

TEST_F(DialogTest, NeutralButtonEventCarriesIndexAndName) {
  world.show(world.recording(threeButtons()));
  ASSERT_TRUE(world.driver.tap("dialogNeutral"));
  ASSERT_EQ(world.completed.size(), 1u);
  EXPECT_EQ(world.completed[0].id, "neutral");
  EXPECT_EQ(world.completed[0].targetId, "neutral");
  EXPECT_EQ(world.completed[0].buttonIndex, 3);
  // The name is the label as shown, whereas the id passed to onComplete and the target's id are
  // both the fixed word "neutral".
  EXPECT_EQ(world.completed[0].buttonName, "لاحقا");
}

TEST_F(DialogTest, WithoutOnCompleteAButtonOnlyCloses) {
  DialogParams p;
  p.positiveText = "حسنا";
  world.show(p);
  ASSERT_TRUE(world.driver.tap("dialogPositive"));
  world.driver.advance(50);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DialogTest, SoundOffPressIsSilent) {
  // sounds was built before this change, so the setting has to be read later than its construction
  // for the press to be silent.
  world.settings.set(core::app_settings::soundOn, false);
  DialogParams p;
  p.positiveText = "حسنا";
  world.show(p);
  ASSERT_TRUE(world.driver.tap("dialogPositive"));
  EXPECT_EQ(taps(), 0);
}

// A dialog shown from onComplete replaces the first; the first one's 50 ms hide and hook clearing
// leave the new one alone.
TEST_F(DialogTest, DelayedHideAndHookBelongToTheirOwnDialog) {
  DialogParams first;
  first.positiveText = "التالي";
  DialogWorld* w = &world;
  first.onComplete = [w](const std::string&, const scenes::ButtonReleaseEvent&) {
    DialogParams second;
    second.title = "الثانية";
    second.positiveText = "حسنا";
    // Runs inside the first dialog's release, while that dialog is still on screen and about to
    // start its delayed hide.
    scenes::showDialog(w->manager, second);
  };
  world.show(first);
  ASSERT_TRUE(world.driver.tap("dialogPositive"));
  world.driver.settle();
  generic_overlay* second = dialog();
  ASSERT_NE(second, nullptr);
  // Only the second dialog has a title, so finding one shows which dialog is up.
  ASSERT_NE(world.driver.find("dialogTitle"), nullptr);
  world.driver.advance(200);
  EXPECT_EQ(dialog(), second);
  EXPECT_EQ(world.manager.nav().overlayOnBack.owner, second->instance());

  // Another owner's hook set while the dialog is up outlives the dialog.
  world.manager.nav().overlayOnBack = plat::BackHook{[] { return false; }, 9999};
  world.manager.hideOverlay(second->instance());
  world.driver.settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(world.manager.nav().overlayOnBack.owner, 9999u);
}

// ---- Backdrop, close icon, back key

TEST_F(DialogTest, BackdropTakesEveryTouchAndClosesNothing) {
  DialogParams p = world.recording(threeButtons());
  world.show(p);
  plat::Bounds panel = world.bounds("dialogPanel");
  world.driver.tapAt(20, 20);               // transparent still
  world.driver.advance(800);                // faded in
  EXPECT_NEAR(world.driver.find("dialogBackdrop")->alpha(), 1, 1e-9);
  world.driver.tapAt(20, panel.yMax + 50);  // below the panel
  world.driver.tapAt(centerX(), centerY()); // the panel itself
  // Longer than the 50 ms hide delay, so a close started by one of the taps would have finished by
  // now.
  world.driver.advance(100);
  EXPECT_EQ(world.belowTaps, 0);
  EXPECT_NE(dialog(), nullptr);
  EXPECT_TRUE(world.completed.empty());
}

TEST_F(DialogTest, BackdropFadesInAfter400Ms) {
  world.show(DialogParams{});
  world.driver.advance(399);
  EXPECT_EQ(world.driver.find("dialogBackdrop")->alpha(), 0);
  // 399 + 151 = 550 ms after showing, part way through the fade. The wide limits leave room for
  // the shape of the curve; at 750 ms the backdrop must be fully opaque.
  world.driver.advance(151);
  double mid = world.driver.find("dialogBackdrop")->alpha();
  EXPECT_GT(mid, 0.3);
  EXPECT_LT(mid, 0.7);
  world.driver.advance(200);
  EXPECT_DOUBLE_EQ(world.driver.find("dialogBackdrop")->alpha(), 1);
}

TEST_F(DialogTest, CloseIconUntouchableBefore1000MsThenClosesWithoutOnComplete) {
  DialogParams p = world.recording(threeButtons());
  world.show(p);
  plat::Bounds panel = world.bounds("dialogPanel");
  // Worked out from the panel because the icon cannot be looked up by name yet; the offsets are
  // those of the geometry test.
  plat::Point icon{centerX() + 290, panel.yMin + 70};
  world.driver.advance(999);
  EXPECT_EQ(world.driver.find("dialogClose"), nullptr);
  world.driver.tapAt(icon.x, icon.y);
  world.driver.advance(200);  // past the 50 ms a touch would have needed
  EXPECT_NE(dialog(), nullptr);

  ASSERT_TRUE(world.driver.tap("dialogClose"));
  world.driver.advance(49);
  EXPECT_NE(dialog(), nullptr);
  world.driver.advance(1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(world.completed.empty());
  EXPECT_EQ(world.belowTaps, 0);
}

TEST_F(DialogTest, BackHookClosesOnlyACloseableDialog) {
  // An absent value must behave as true, so only an explicit false keeps the dialog open.
  for (std::optional<bool> closeable : {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
    SCOPED_TRACE(closeable ? (*closeable ? "true" : "false") : "absent");
    DialogParams p = world.recording(threeButtons());
    p.closeable = closeable;
    world.show(p);
    plat::BackHook& hook = world.manager.nav().overlayOnBack;
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook.owner, dialog()->instance());
    // True for all three values: a dialog that may not be closed still takes the key, so the scene
    // below does not act on it.
    EXPECT_TRUE(hook.call());
    world.driver.advance(49);
    ASSERT_NE(dialog(), nullptr);
    world.driver.advance(1);
    bool closes = closeable.value_or(true);
    EXPECT_EQ(dialog() == nullptr, closes);
    if (!closes) {
      world.driver.advance(1000);
      EXPECT_NE(dialog(), nullptr);
      EXPECT_TRUE(world.manager.nav().overlayOnBack.call());  // still handled
      ASSERT_TRUE(world.driver.tap("dialogPositive"));        // and the buttons still work
      world.driver.advance(50);
      EXPECT_EQ(dialog(), nullptr);
      EXPECT_EQ(world.completed.size(), 1u);
    } else {
      EXPECT_TRUE(world.completed.empty());
    }
    EXPECT_FALSE(world.manager.nav().overlayOnBack);
    EXPECT_EQ(world.manager.currentSceneName(), "below");
    // The world is shared by the three rounds, and each expects to count its callbacks from zero.
    world.completed.clear();
  }
}

// ---- Screenshots of every shape on three screens (kept beside the test program)

TEST(DialogScreens, EveryShapeOnPhoneTallPhoneAndTablet) {
  const auto dir = testing_support::screenshotDir("dialog_screens");
  struct Shape {
    const char* name;
    DialogParams params;
  };
  DialogParams a;
  a.title = "انتهت الألغاز";
  a.messageBody = "لقد أنهيت جميع ألغاز هذه المجموعة.\nانتظر المجموعة القادمة قريبا";
  a.positiveText = "حسنا";
  DialogParams b;
  b.messageBody = "هل تريد أن ترسل اللعبة إلى صديق؟";
  b.positiveText = "نعم";
  b.negativeText = "لاحقا";
  DialogParams c;
  c.title = "تابعنا";
  c.positiveText = "فيسبوك";
  c.negativeText = "إنستغرام";
  c.neutralText = "لا شكرا";
  const std::vector<Shape> shapes = {{"title_body_1", a}, {"body_2", b}, {"title_3", c}, {"bare", DialogParams{}}};
  for (const testing_support::ScreenProfile& s : testing_support::kScreenProfiles) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(s.name) + " " + shape.name);
      testing_support::StageRig rig(s.w, s.h);
      // Declared after the rig so that it is destroyed first, since it works on the rig's stage
      // and driver. Each picture gets a new pair, so no state passes between shapes or screens.
      DialogWorld world{rig.stage, rig.driver, rig.files, rig.console};
      world.show(shape.params);
      // Past the close icon's 1000 ms and the end of the backdrop's fade, so the checks and the
      // picture see the finished dialog.
      rig.driver.advance(1200);
      // Every drawn piece lies inside the panel.
      plat::Bounds panel = world.bounds("dialogPanel");
      std::vector<plat::Bounds> pieces = {world.bounds("dialogTitleBar"), world.bounds("dialogClose")};
      for (const char* n : {"dialogPositive", "dialogNegative", "dialogNeutral"}) pieces.push_back(world.buttonBox(n));
      for (const plat::Bounds& b : pieces) {
        // Pieces this shape does not have come back as empty boxes and are passed over.
        if (b.empty) continue;
        EXPECT_GE(b.xMin, panel.xMin - 1e-6);
        EXPECT_LE(b.xMax, panel.xMax + 1e-6);
        EXPECT_GE(b.yMin, panel.yMin - 1e-6);
        EXPECT_LE(b.yMax, panel.yMax + 1e-6);
      }
      // Labels stay on their buttons, however long.
      for (const char* n : {"dialogPositive", "dialogNegative", "dialogNeutral"}) {
        auto* b = dynamic_cast<plat::Button*>(rig.driver.find(n));
        if (!b || !b->labelText()) continue;
        plat::Bounds box = world.buttonBox(n), label = b->labelText()->contentBounds();
        EXPECT_GE(label.xMin, box.xMin) << n;
        EXPECT_LE(label.xMax, box.xMax) << n;
      }
      for (const char* n : {"dialogTitle", "dialogBody"}) {
        auto* t = dynamic_cast<plat::Text*>(rig.driver.find(n));
        if (!t) continue;
        EXPECT_LE(t->measuredWidth(), 680) << n;
      }
      ASSERT_TRUE(rig.driver.screenshot(dir / (std::string("dialog_") + shape.name + "_" + s.name + ".png")));
    }
  }
}

}  // namespace
