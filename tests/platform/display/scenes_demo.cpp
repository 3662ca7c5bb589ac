/*
 * Builds three scenes that reach one another by registered name: the home slides to the list,
 * opens a modal overlay or raises a native alert, and the list slides back. Each scene lays out
 * its view in create and leaves the work of a visit to show and hide. The home and the list remove
 * hidden scenes once they have gone, so going back builds the other scene anew. The factories and
 * scenes hold plain references or pointers to the native layer and the console, so both must
 * outlive the scene manager.
 */
#include "scenes_demo.hpp"

#include "platform/display/widgets.hpp"

namespace plat {
namespace {

const Color kBg{0.13, 0.22, 0.26, 1};
const Color kCard{0.22, 0.4, 0.42, 1};

// The id is the object name a script taps. The button is returned so that the caller can set
// onRelease on it directly. Callers with less room pass their own width: 180 in the list's header,
// 300 for the overlay's pair.
Button* demoButton(Stage& stage, Group& g, const char* id, const std::string& label, double x, double y,
                   double w = 420) {
  auto* b = g.add<Button>(stage, lightButtonOptions(id, label, w, 100, 46));
  b->setPosition(x, y);
  return b;
}

// Call it before adding anything else to the view: later objects are drawn over earlier ones.
void background(Scene& s) {
  Stage& st = s.stage();
  auto* bg = s.view().add<Rect>(st.contentWidth(), st.contentHeight());
  bg->setAnchor(0, 0);
  bg->setFillColor(kBg);
}

class DemoHome : public Scene {
 public:
  DemoHome(Native& native, Console& console) : native_(&native), console_(&console) {}

 protected:
  void create(const SceneEvent&) override {
    background(*this);
    Stage& st = stage();
    double w = st.contentWidth(), h = st.contentHeight();
    auto* title = view().add<Text>("المشاهد والنوافذ", "AGOOGLE", 70);
    title->setPosition(w / 2, h * 0.18);
    auto* note = view().add<Text>("جرّب الانتقال بين المشاهد\nوالنافذة المنبثقة والتنبيه", "Aljazeera", 34, 700);
    note->setColor({1, 1, 1, 0.7});
    note->setPosition(w / 2, h * 0.3);
    demoButton(st, view(), "demoListButton", "القائمة", w / 2, h * 0.45)->onRelease = [this](Button&, const TouchEvent&) {
      manager().gotoScene("demo_list", {SceneEffect::SlideLeft, 300, {}});
    };
    demoButton(st, view(), "demoOverlayButton", "نافذة", w / 2, h * 0.58)->onRelease = [this](Button&, const TouchEvent&) {
      // These values arrive in the overlay's create as ev.params, which reads the title back under
      // the same key.
      SceneParams p;
      p.values["title"] = "نافذة منبثقة";
      manager().showOverlay("demo_overlay", {true, SceneEffect::ZoomOutInFade, 400, p});
    };
    demoButton(st, view(), "demoAlertButton", "تنبيه", w / 2, h * 0.71)->onRelease = [this](Button&, const TouchEvent&) {
      // The listener captures the console pointer and not this, so an answer does not depend on
      // the scene still being there.
      Console* console = console_;
      native_->showAlert("يتوفر تحديث للتطبيق", "يحوي تحسينات وإضافات. هل تريد التحدث الان ؟", {"لاحقا", "نعم"},
                         [console](const AlertEvent& e) { console->print("demo alert", e.action, e.index); });
    };
  }
  void show(const SceneEvent& ev) override {
    // The home is where going back ends, so it clears the name that the list set in its own show.
    if (ev.phase == ScenePhase::Will) manager().nav().returnTo.reset();
  }
  void hide(const SceneEvent& ev) override {
    // Waits for Did because the scene is still on screen during the effect. The manager puts the
    // removal off until the handler has returned, so the scene is not destroyed inside its own
    // call.
    if (ev.phase == ScenePhase::Did) manager().removeHidden();  // this scene among them
  }

 private:
  Native* native_;
  Console* console_;
};

class DemoList : public Scene {
 public:
  DemoList(Console& console, std::string home) : console_(&console), home_(std::move(home)) {}

 protected:
  void create(const SceneEvent&) override {
    background(*this);
    Stage& st = stage();
    double w = st.contentWidth(), h = st.contentHeight();
    const double header = 140;
    TableViewOptions o;
    o.x = w / 2;
    o.width = w * 0.96;
    o.height = h - header;
    // y is the table's centre. With a content height of 1400 the table is 1260 high and centred on
    // 140 + 630 = 770, so it spans 140 to 1400, just below the header.
    o.y = header + o.height / 2;
    Console* console = console_;
    o.onRowRender = [](RowRenderEvent& e) {
      TableRow& r = e.row;
      // The card is centred in its row, 10 units in from each side and 8 from top and bottom,
      // which leaves 16 between neighbouring cards.
      auto* card = r.view->add<Rect>(r.width - 20, r.height - 16, 12);
      card->setPosition(r.width / 2, r.height / 2);
      card->setFillColor(r.index % 5 == 0 ? Color{0.55, 0.42, 0.2, 1} : kCard);
      auto* label = r.view->add<Text>("المجموعة " + std::to_string(r.index), "Aljazeera", 40);
      // Anchored by its right edge, so the right-to-left label keeps its start in place and grows
      // leftward with longer numbers.
      label->setAnchor(1, 0.5);
      label->setPosition(r.width - 40, r.height / 2);
      auto* num = r.view->add<Text>(std::to_string(r.index), "AGOOGLE", 44);
      num->setColor({1, 1, 1, 0.6});
      num->setPosition(70, r.height / 2);
    };
    o.onRowTouch = [console](RowTouchEvent& e) {
      // Either phase counts as choosing the row. The walk-through test relies on one tap printing
      // exactly one line.
      if (e.phase == "tap" || e.phase == "release") console->print("demo row", e.row.index);
    };
    table_ = view().add<TableView>(st, o);
    // Six rows of 200 and 24 of 140 make 4560 units, enough to need scrolling, with mixed heights
    // to exercise the layout.
    for (int i = 1; i <= 30; ++i) {
      TableRowOptions r;
      r.rowHeight = i % 5 == 0 ? 200 : 140;
      r.params["pack"] = i;
      table_->insertRow(r);
    }
    // The header is drawn over the list, so rows pass under it.
    auto* bar = view().add<Rect>(w, header);
    bar->setAnchor(0, 0);
    bar->setFillColor({0.08, 0.14, 0.17, 1});
    auto* title = view().add<Text>("قائمة من ثلاثين صفا", "AGOOGLE", 48);
    title->setPosition(w / 2, header / 2);
    // Centred 110 from the right edge with a width of 180, the button ends 20 units short of that
    // edge.
    demoButton(st, view(), "demoBackButton", "رجوع", w - 110, header / 2, 180)->onRelease =
        [this](Button&, const TouchEvent&) { manager().gotoScene(home_, {SceneEffect::SlideRight, 300, {}}); };
  }
  void show(const SceneEvent& ev) override {
    if (ev.phase == ScenePhase::Will) {
      // Keeps the home's name rather than a pointer, since the home scene is destroyed when its
      // hide has ended.
      manager().nav().returnTo = home_;
      table_->scrollToY(0, 0);
    }
  }
  void hide(const SceneEvent& ev) override {
    if (ev.phase == ScenePhase::Did) manager().removeHidden();
  }

 private:
  Console* console_;
  std::string home_;
  // Belongs to the view. Set in create, which runs before the first show uses it.
  TableView* table_ = nullptr;
};

class DemoOverlay : public Scene {
 public:
  DemoOverlay(Native& native, Console& console) : native_(&native), console_(&console) {}

 protected:
  void create(const SceneEvent& ev) override {
    Stage& st = stage();
    double w = st.contentWidth(), h = st.contentHeight();
    auto* dim = view().add<Rect>(w, h);
    dim->setAnchor(0, 0);
    // Darkens the scene beneath. Holding back touches comes from the modal option given to
    // showOverlay, not from this rectangle.
    dim->setFillColor({0, 0, 0, 0.4});
    auto* panel = view().add<Rect>(680, 620, 10);
    panel->setPosition(w / 2, h / 2);
    panel->setFillColor({0.33, 0.49, 0.5, 1});
    auto* bar = view().add<Rect>(675, 135, 10);
    // The panel's top edge is at h / 2 - 310. A centre 70 below it, less half the bar's 135,
    // leaves a 2.5 unit rim, the same as (680 - 675) / 2 at the sides.
    bar->setPosition(w / 2, h / 2 - 310 + 70);
    bar->setFillColor({0.29, 0.45, 0.47, 1});
    auto* title = view().add<Text>(jget::str(ev.params->values, "title").value_or(""), "Aljazeera", 56);
    title->setPosition(w / 2, h / 2 - 240);
    field_ = native_->newTextField(view(), w / 2, h / 2 - 60, 480, 80);
    field_->setPlaceholder("اكتب هنا");
    Console* console = console_;
    field_->listener = [console](const TextFieldEvent& e) { console->print("demo field", e.phase, e.text); };
    demoButton(st, view(), "demoOkButton", "حسنا", w / 2 - 170, h / 2 + 200, 300)->onRelease =
        [this](Button&, const TouchEvent&) {
          // Focus goes first, so the field reports the end of its editing while the overlay is
          // still open.
          native_->setKeyboardFocus(nullptr);
          // The timer belongs to this scene and dies with it, so it cannot fire on a destroyed
          // overlay.
          timers().after(50, [this] { hideOverlay(SceneEffect::Fade, 200); });
        };
    demoButton(st, view(), "demoLinkButton", "رابط", w / 2 + 170, h / 2 + 200, 300)->onRelease =
        [this](Button&, const TouchEvent&) { native_->openURL("https://example.com/store/android/developer"); };
  }
  void show(const SceneEvent& ev) override {
    // The back hook is set only when the opening effect is over. The manager drops it when the
    // overlay is hidden, so the captured this does not go stale.
    if (ev.phase == ScenePhase::Did)
      setOverlayOnBack([this] {
        timers().after(50, [this] { hideOverlay(); });
        return true;
      });
  }
  void hide(const SceneEvent& ev) override {
    // Covers the ways out that bypass the OK button, such as the back hook or a scene change.
    // After OK the field has already lost focus and the check skips a second call.
    if (ev.phase == ScenePhase::Will && field_->focused()) native_->setKeyboardFocus(nullptr);
  }

 private:
  Native* native_;
  Console* console_;
  TextField* field_ = nullptr;
};

}  // namespace

// homeName is copied into the list's factory because the factory runs long after this call, when
// the argument may be gone.
void registerScenesDemo(SceneManager& scenes, Native& native, Console& console, const std::string& homeName) {
  scenes.registerScene(homeName, [&native, &console] { return std::make_unique<DemoHome>(native, console); });
  scenes.registerScene("demo_list", [&console, homeName] { return std::make_unique<DemoList>(console, homeName); });
  scenes.registerScene("demo_overlay", [&native, &console] { return std::make_unique<DemoOverlay>(native, console); });
}

void buildScenesDemo(SceneManager& scenes, Native& native, Console& console) {
  // Registration must come first: gotoScene refuses a name it does not know.
  registerScenesDemo(scenes, native, console, "demo_home");
  scenes.gotoScene("demo_home");
}

}  // namespace plat
