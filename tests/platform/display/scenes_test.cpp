// Scene phases, effects, overlays, deferred removal and input while a change runs.
#include "platform/display/scenes.hpp"

#include "fixture.hpp"

namespace display_test {
using namespace plat;

namespace {

// A scene that logs "name:phase" and runs optional extra work inside its handlers.
struct LogScene : Scene {
  std::vector<std::string>* log = nullptr;
  std::function<void(LogScene&, const char* what, const SceneEvent&)> extra;
  std::string lastParam;
  Scene* seenParent = nullptr;
  int touched = 0;

  void note(const char* what, const SceneEvent& ev, bool phased) {
    log->push_back(name() + ":" + what + (phased ? std::string(":") + scenePhaseName(ev.phase) : ""));
    if (ev.params) lastParam = jget::str(ev.params->values, "p").value_or("");
    if (ev.parent) seenParent = ev.parent;
    if (extra) extra(*this, what, ev);
  }
  void create(const SceneEvent& ev) override {
    auto* r = view().add<Rect>(100, 100);
    r->setName(name() + "_box");
    r->setPosition(400, 400);
    r->addTapListener([this](const TouchEvent&) {
      ++touched;
      return true;
    });
    note("create", ev, false);
  }
  void show(const SceneEvent& ev) override { note("show", ev, true); }
  void hide(const SceneEvent& ev) override { note("hide", ev, true); }
  void destroy(const SceneEvent& ev) override { note("destroy", ev, false); }
};

struct Scenes : StageFixture {
  SceneManager mgr{stage};
  std::vector<std::string> log;
  std::map<std::string, std::function<void(LogScene&, const char*, const SceneEvent&)>> extras;

  Scenes() {
    for (const char* n : {"A", "B", "C", "O1", "O2"}) {
      std::string name = n;
      mgr.registerScene(name, [this, name] {
        auto s = std::make_unique<LogScene>();
        s->log = &log;
        if (extras.count(name)) s->extra = extras[name];
        return s;
      });
    }
  }
  LogScene* scene(const std::string& n) { return static_cast<LogScene*>(mgr.find(n)); }
  LogScene* overlay() { return static_cast<LogScene*>(mgr.currentOverlay()); }
  void go(const std::string& n, SceneEffect e = SceneEffect::None, std::int64_t t = 0, std::string p = "") {
    SceneOptions o{e, t, {}};
    if (!p.empty()) o.params.values["p"] = p;
    ASSERT_TRUE(mgr.gotoScene(n, std::move(o)));
  }
  std::vector<std::string> take() {
    auto out = std::move(log);
    log.clear();
    return out;
  }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Scenes, PhaseOrderForEveryEffectAndDidOnlyAtTheEnd) {
  struct Case {
    SceneEffect effect;
    const char* name;
  };
  const Case cases[] = {{SceneEffect::Fade, "fade"},
                        {SceneEffect::SlideLeft, "slideLeft"},
                        {SceneEffect::SlideRight, "slideRight"},
                        {SceneEffect::ZoomOutInFade, "zoomOutInFade"}};
  go("A");
  driver.settle();
  EXPECT_EQ(take(), (Log{"A:create", "A:show:will", "A:show:did"}));
  std::string from = "A";
  for (const auto& c : cases) {
    ASSERT_EQ(sceneEffectFromName(c.name), c.effect);
    std::string to = from == "A" ? "B" : "A";
    bool fresh = mgr.find(to) == nullptr;
    go(to, c.effect, 400);
    Log will = {from + ":hide:will"};
    if (fresh) will.push_back(to + ":create");
    will.push_back(to + ":show:will");
    EXPECT_EQ(take(), will) << c.name;
    driver.advance(200);
    EXPECT_TRUE(mgr.isChanging()) << c.name;
    EXPECT_TRUE(log.empty()) << c.name;
    // Midway the new scene is on its way in: not yet at rest.
    Group& holder = *mgr.find(to)->view().parent();
    EXPECT_FALSE(holder.x() == 400 && holder.alpha() == 1 && holder.xScale() == 1) << c.name;
    driver.advance(200);
    EXPECT_EQ(take(), (Log{from + ":hide:did", to + ":show:did"})) << c.name;
    EXPECT_FALSE(mgr.isChanging());
    EXPECT_EQ(mgr.currentSceneName(), to);
    EXPECT_EQ(holder.x(), 400);
    EXPECT_EQ(holder.alpha(), 1);
    EXPECT_FALSE(mgr.find(from)->view().parent()->isVisible()) << c.name;
    from = to;
  }
  EXPECT_FALSE(sceneEffectFromName("crossFade"));
}

TEST_F(Scenes, ParamsReachCreateAndEveryShowAndTheSameSceneIsNoChange) {
  go("A", SceneEffect::None, 0, "first");
  driver.settle();
  EXPECT_EQ(scene("A")->lastParam, "first");
  go("B");
  driver.settle();
  go("A", SceneEffect::Fade, 100, "second");
  driver.advance(100);
  EXPECT_EQ(scene("A")->lastParam, "second");
  take();
  go("A");
  driver.settle();
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(mgr.gotoScene("nowhere"));
}

TEST_F(Scenes, RemovalWaitsUntilTheHandlerThatAskedReturns) {
  // A hides, asks for the hidden scenes to go from its own hide "did", then still uses itself.
  extras["A"] = [this](LogScene& self, const char* what, const SceneEvent& ev) {
    if (std::string(what) == "hide" && ev.phase == ScenePhase::Did) {
      mgr.removeHidden();
      self.view().setAlpha(0.5);  // would be a use after free if removal were at once
      self.lastParam = "still here";
      self.timers().after(1000, [&self] { self.lastParam = "timer ran"; });
    }
  };
  go("A");
  driver.settle();
  take();
  go("B", SceneEffect::SlideLeft, 300);
  driver.advance(300);
  EXPECT_EQ(mgr.find("A"), nullptr);
  EXPECT_EQ(take(), (Log{"A:hide:will", "B:create", "B:show:will", "A:hide:did", "B:show:did", "A:destroy"}));
  EXPECT_EQ(mgr.count(), 1u);
  driver.advance(2000);  // A's timer died with it
  go("A");
  driver.settle();
  EXPECT_EQ(take().at(1), "A:create");  // made anew
  EXPECT_FALSE(mgr.removeScene("A"));   // the current scene stays
  EXPECT_TRUE(mgr.removeScene("B"));
  driver.settle();
  EXPECT_EQ(mgr.find("B"), nullptr);
}

TEST_F(Scenes, InputIsShieldedWhileAChangeRunsAndRequestsWaitTheirTurn) {
  go("A");
  driver.settle();
  // B asks for C while B is being shown; C comes only after B's change has ended.
  extras["B"] = [this](LogScene&, const char* what, const SceneEvent& ev) {
    if (std::string(what) == "show" && ev.phase == ScenePhase::Will) mgr.gotoScene("C", {SceneEffect::Fade, 200, {}});
  };
  take();
  go("B", SceneEffect::Fade, 400);
  driver.advance(300);
  EXPECT_TRUE(mgr.isChanging());
  driver.tapAt(400, 400);
  EXPECT_EQ(scene("A")->touched + scene("B")->touched, 0);
  driver.advance(100);
  EXPECT_EQ(take(), (Log{"A:hide:will", "B:create", "B:show:will", "A:hide:did", "B:show:did", "B:hide:will",
                         "C:create", "C:show:will"}));
  driver.advance(200);
  EXPECT_EQ(mgr.currentSceneName(), "C");
  driver.tapAt(400, 400);
  EXPECT_EQ(scene("C")->touched, 1);
}

TEST_F(Scenes, ModalOverlayTakesEveryTouchAndReachesItsParent) {
  go("A");
  driver.settle();
  ASSERT_TRUE(mgr.showOverlay("O1", {true, SceneEffect::ZoomOutInFade, 400, {}}));
  driver.advance(400);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->parent(), mgr.find("A"));
  EXPECT_EQ(overlay()->seenParent, mgr.find("A"));
  EXPECT_TRUE(overlay()->isOverlay());
  overlay()->view().findByName("O1_box")->setX(100);  // move the overlay's own box aside
  driver.tapAt(400, 400);
  EXPECT_EQ(scene("A")->touched, 0);
  driver.tapAt(100, 400);
  EXPECT_EQ(overlay()->touched, 1);

  // Not modal: a miss on the overlay reaches the scene beneath.
  overlay()->hideOverlay();
  driver.settle();
  ASSERT_TRUE(mgr.showOverlay("O2", {false, SceneEffect::None, 0, {}}));
  driver.settle();
  overlay()->view().findByName("O2_box")->setX(100);
  driver.tapAt(400, 400);
  EXPECT_EQ(scene("A")->touched, 1);
  EXPECT_FALSE(mgr.showOverlay("A"));  // a scene in use is no overlay
}

// An overlay for one scene opens over it alone: refused once another scene is current, dropped when
// another has become current while it waited its turn.
TEST_F(Scenes, OverlayForOneSceneOpensOnlyOverThatScene) {
  go("A");
  driver.settle();
  const SceneInstance a = scene("A")->instance();
  go("B", SceneEffect::Fade, 300);
  EXPECT_FALSE(mgr.showOverlay("O1", {.isModal = true, .over = a}));
  driver.advance(300);
  go("A");
  driver.settle();
  ASSERT_TRUE(mgr.showOverlay("O1", {.isModal = true, .effect = SceneEffect::Fade, .time = 200}));
  driver.advance(100);
  go("C");  // waits for O1's show
  EXPECT_TRUE(mgr.showOverlay("O2", {.isModal = true, .over = a}));
  driver.advance(500);
  EXPECT_EQ(mgr.currentSceneName(), "C");
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(mgr.find("O2"), nullptr);
  EXPECT_TRUE(mgr.showOverlay("O2", {.isModal = true, .over = scene("C")->instance()}));
  driver.settle();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->name(), "O2");
}

TEST_F(Scenes, LateHideOfOneOverlayNeverHidesTheNext) {
  go("A");
  driver.settle();
  mgr.showOverlay("O1", {true, SceneEffect::None, 0, {}});
  driver.settle();
  SceneInstance first = overlay()->instance();
  // O1 closes with a 50 ms timer of the app (not its own scope), as a careless dialog might.
  stage.appTimers().after(50, [this, first] { mgr.hideOverlay(first); });
  overlay()->hideOverlay(SceneEffect::Fade, 20);
  driver.advance(20);
  mgr.showOverlay("O2", {true, SceneEffect::None, 0, {}});
  driver.settle();
  take();
  driver.advance(100);  // the late hide arrives
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->name(), "O2");
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(mgr.exists(first));
  // Showing an overlay over an open one hides the open one first.
  mgr.showOverlay("O1", {true, SceneEffect::None, 0, {}});
  driver.settle();
  EXPECT_EQ(take(), (Log{"O2:hide:will", "O2:hide:did", "O1:create", "O1:show:will", "O1:show:did", "O2:destroy"}));
}

TEST_F(Scenes, SceneChangeUnderAnOverlayHidesItAndDropsItsBackHook) {
  go("A");
  driver.settle();
  extras["O1"] = [this](LogScene& self, const char* what, const SceneEvent& ev) {
    if (std::string(what) == "show" && ev.phase == ScenePhase::Did)
      self.setOverlayOnBack([&self] {
        self.lastParam = "back";  // touches the overlay: stale after it is gone
        return true;
      });
  };
  mgr.showOverlay("O1", {true, SceneEffect::Fade, 100, {}});
  driver.advance(100);
  ASSERT_TRUE(mgr.nav().overlayOnBack);
  EXPECT_TRUE(mgr.nav().overlayOnBack.call());
  take();
  go("B", SceneEffect::SlideRight, 150);
  EXPECT_EQ(take(), (Log{"O1:hide:will", "O1:hide:did", "A:hide:will", "B:create", "B:show:will"}));
  EXPECT_FALSE(mgr.nav().overlayOnBack);
  EXPECT_FALSE(mgr.nav().overlayOnBack.call());
  driver.advance(150);
  EXPECT_EQ(take(), (Log{"A:hide:did", "B:show:did", "O1:destroy"}));
  EXPECT_EQ(mgr.currentOverlay(), nullptr);
  driver.tapAt(400, 400);  // no backdrop left behind
  EXPECT_EQ(scene("B")->touched, 1);
}

TEST_F(Scenes, ATapOnAnOverlayThatChangesTheSceneLeavesTheOverlayAliveUntilItReturns) {
  go("A");
  driver.settle();
  mgr.showOverlay("O1", {true, SceneEffect::None, 0, {}});
  driver.settle();
  LogScene* ov = overlay();
  SceneInstance id = ov->instance();
  auto* box = ov->view().add<Rect>(100, 100);
  box->setPosition(100, 400);
  box->addTapListener([this, ov](const TouchEvent&) {
    mgr.gotoScene("B", {SceneEffect::SlideRight, 300, {}});  // hides this overlay at once
    ov->lastParam = "after the change began";                // still alive here
    ov->view().setAlpha(0.5);
    return true;
  });
  driver.tapAt(100, 400);
  EXPECT_EQ(ov->lastParam, "after the change began");
  EXPECT_EQ(mgr.currentOverlay(), nullptr);
  driver.advance(300);
  EXPECT_EQ(mgr.currentSceneName(), "B");
  EXPECT_EQ(mgr.count(), 2u);  // A and B; the overlay is gone
  EXPECT_FALSE(mgr.exists(id));
}

TEST_F(Scenes, BackHooksMayClearThemselvesAndDieWithTheirOwner) {
  go("A");
  driver.settle();
  int calls = 0;
  mgr.nav().onBack = BackHook{[this, &calls] {
    ++calls;
    mgr.nav().onBack.clear();  // destroys the stored hook while it runs
    return false;
  }};
  EXPECT_FALSE(mgr.nav().onBack.call());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(mgr.nav().onBack);

  scene("A")->setOnBack([] { return true; });
  mgr.nav().returnTo = "A";
  go("B");
  driver.settle();
  EXPECT_TRUE(mgr.nav().onBack);  // A is hidden, not gone
  mgr.removeHidden();
  driver.settle();
  EXPECT_FALSE(mgr.nav().onBack);
  EXPECT_EQ(mgr.nav().returnTo, "A");
}

}  // namespace display_test
