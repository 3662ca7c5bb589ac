/*
 * Builds a small app around a stage: it loads the configuration and the first puzzle, wires the
 * services together, registers the scenes and opens the home scene. Scenes reach the shared
 * services through a reference to the app and keep their own widgets, timers and subscriptions,
 * which they set up in create and show and release in hide. Coin changes travel over the event
 * bus, so a reward or a paid hint updates the balance text of the scene on view. The back key also
 * arrives over the bus and passes through a chain of handlers, the first of which to take it ends
 * the chain.
 */
#include "scenes/demo_app.hpp"  // tests/scenes

#include <string>
#include <utility>

#include "core/board/clues_area.hpp"
#include "core/board/syl_kb.hpp"
#include "core/model/answer_check.hpp"
#include "core/model/puzzle_list.hpp"
#include "platform/display/demo.hpp"  // tests/platform/display
#include "platform/display/scenes_demo.hpp"  // tests/platform/display
#include "platform/display/widgets.hpp"

namespace scenes {
namespace {

using plat::Button;
using plat::Json;
using plat::Scene;
using plat::SceneEffect;
using plat::SceneEvent;
using plat::ScenePhase;

const plat::Color kHomeBg{0.13, 0.22, 0.26, 1};
const plat::Color kHeaderBg{1, 1, 1, 0.1};

plat::BuildConfig loadConfig(const std::filesystem::path& file, plat::Console& console) {
  // A configuration that fails to load does not stop the app: it is reported and a default one is
  // used. The loaded value is moved out, since the local result is about to end.
  if (auto c = plat::BuildConfig::load(file)) return std::move(*c);
  console.print("demo: no build configuration at", file.string());
  return plat::BuildConfig{};
}

// Gives the first record of the list, or nothing when the list cannot be loaded or is empty.
// Emptiness is tested before front(), which is undefined on an empty container. The record is
// returned by value because the list ends with this function.
std::optional<core::PuzzleRecord> loadTutorial(const std::filesystem::path& file, plat::Console& console) {
  auto list = core::loadPuzzleList(file);
  if (!list) {
    console.print("demo: no puzzle list:", list.error);
    return std::nullopt;
  }
  if (list.value->empty()) {
    console.print("demo: the puzzle list is empty:", file.string());
    return std::nullopt;
  }
  return list.value->front();
}

core::SettingsPlatform settingsPlatform(const comm::device& d) {
  return {.isSimulator = d.isSimulator, .isiOS = d.isiOS, .isAndroid = d.isAndroid};
}

std::string coinsText(std::int64_t n) { return "النقاط: " + std::to_string(n); }

// The position is the button's centre. The pointer is returned so that the caller can attach its
// onRelease handler in the same statement.
Button* demoButton(plat::Stage& stage, plat::Group& parent, const std::string& id, const std::string& label, double x,
                   double y, double w = 520, double h = 100, double fontSize = 44) {
  auto* b = parent.add<Button>(stage, plat::lightButtonOptions(id, label, w, h, fontSize));
  b->setPosition(x, y);
  return b;
}

// With the anchor at 0, 0 the rectangle starts at the content's top left corner. Call it before
// adding anything else, since later children are drawn above earlier ones.
void fill(Scene& s, plat::Color color) {
  plat::Stage& st = s.stage();
  auto* bg = s.view().add<plat::Rect>(st.contentWidth(), st.contentHeight());
  bg->setAnchor(0, 0);
  bg->setFillColor(color);
}

// A back button at the right end of a header band of height h.
void backButton(Scene& s, double h) {
  plat::Stage& st = s.stage();
  // The button is 160 wide and centred 95 from the right edge, which leaves a margin of 15. Its
  // height is 0.7 of the band's.
  demoButton(st, s.view(), "demoBack", "رجوع", st.contentWidth() - 95, h / 2, 160, 0.7 * h, 34)->onRelease =
      [&s](Button&, const plat::TouchEvent&) {
        s.manager().gotoScene(DemoApp::kHome, {SceneEffect::SlideRight, 150, {}});
      };
}

// Every demo scene is rebuilt when shown and takes the hidden ones away when it leaves.
class DemoScene : public Scene {
 protected:
  void hide(const SceneEvent& ev) override {
    // Waiting for the Did phase keeps the leaving scene's view in place until the transition is
    // over. An override of hide must call this one, or the hidden scenes stay.
    if (ev.phase == ScenePhase::Did) manager().removeHidden();
  }
};

class HomeScene : public DemoScene {
 public:
  explicit HomeScene(DemoApp& app) : app_(app) {}

 protected:
  void create(const SceneEvent&) override {
    fill(*this, kHomeBg);
    plat::Stage& st = stage();
    const double w = st.contentWidth(), h = st.contentHeight();
    auto* title = view().add<plat::Text>("عرض توضيحي", "AGOOGLE", 70);
    title->setPosition(w / 2, 0.08 * h);
    coins_ = view().add<plat::Text>(coinsText(app_.coins().coins()), "Aljazeera", 40);
    coins_->setName("demoCoins");
    coins_->setColor({1, 0.83, 0.2, 1});
    coins_->setPosition(w / 2, 0.15 * h);

    // y runs down the page and is advanced inside the calls below. With h = 1000 the step is 100:
    // the scene buttons stand at 250, 350 and 450, the caption at 510 (y moves to 530, the caption
    // sits 20 higher), and the advert buttons at 600, 700 and 800.
    double y = 0.25 * h;
    const double step = 0.1 * h;
    // Makes a release handler for one target scene. The name is kept as a bare pointer, so pass a
    // string that lives as long as the button, such as the app's constants.
    auto go = [this](const char* scene) {
      return [this, scene](Button&, const plat::TouchEvent&) {
        manager().gotoScene(scene, {SceneEffect::SlideLeft, 300, {}});
      };
    };
    demoButton(st, view(), "demoPlatformButton", "المنصة", w / 2, y)->onRelease = go(DemoApp::kPlatform);
    demoButton(st, view(), "demoScenesButton", "المشاهد والنوافذ", w / 2, y += step)->onRelease =
        go(DemoApp::kScenes);
    demoButton(st, view(), "demoBoardButton", "اللوحة", w / 2, y += step)->onRelease = go(DemoApp::kBoard);

    auto* ads = view().add<plat::Text>("الإعلانات", "Aljazeera", 36);
    ads->setColor({1, 1, 1, 0.7});
    ads->setPosition(w / 2, (y += 0.8 * step) - 0.02 * h);
    // The handlers below capture this reference by reference, which binds them to the app's own
    // object and not to the local name, so they stay valid after create returns.
    comm::AdServices& services = app_.ads();
    demoButton(st, view(), "demoFullscreenButton", "إعلان كامل", w / 2, y += 0.7 * step)->onRelease =
        [&services](Button&, const plat::TouchEvent&) { services.fullscreen->show("P1"); };
    demoButton(st, view(), "demoVideoButton", "فيديو بمكافأة", w / 2, y += step)->onRelease =
        [&services](Button&, const plat::TouchEvent&) { services.videos->show(); };
    // Created without a label; bannerLabel fills it in, and needs banner_ to be set first.
    banner_ = demoButton(st, view(), "demoBannerButton", "", w / 2, y += step);
    banner_->onRelease = [this](Button&, const plat::TouchEvent&) {
      comm::bannerNetworks& b = *app_.ads().banners;
      // The same flag chooses the action here and the wording in bannerLabel, so the label is
      // refreshed after the call.
      if (b.calledShowBanner)
        b.hide();
      else
        b.show();
      bannerLabel();
    };
    bannerLabel();
  }
  // The balance and the banner label are read afresh here because both may have changed since
  // create. Dropping returnTo matters for the back key: a target left by the board scene would
  // otherwise send the player from home to home instead of out of the app.
  void show(const SceneEvent& ev) override {
    if (ev.phase != ScenePhase::Will) return;
    manager().nav().returnTo.reset();
    coins_->setText(coinsText(app_.coins().coins()));
    bannerLabel();
    coinsSub_ = stage().events().listen("OnCoinsChanged", [this](const Json& e) {
      // An event without an integer newTotal leaves the shown balance as it is.
      if (auto n = plat::jget::integer(e, "newTotal")) coins_->setText(coinsText(*n));
    });
  }
  void hide(const SceneEvent& ev) override {
    // The listener writes to coins_, so it is dropped in the Will phase, before the base class has
    // hidden scenes removed in Did.
    if (ev.phase == ScenePhase::Will) coinsSub_.reset();
    DemoScene::hide(ev);
  }

 private:
  void bannerLabel() { banner_->setLabel(app_.ads().banners->calledShowBanner ? "إخفاء الشريط" : "إظهار الشريط"); }

  DemoApp& app_;
  plat::Text* coins_ = nullptr;
  Button* banner_ = nullptr;
  plat::EventBus::Subscription coinsSub_;
};

class PlatformScene : public DemoScene {
 protected:
  void create(const SceneEvent&) override {
    // The demonstration draws into this scene's view, and the scene owns it. The back button is
    // added afterwards so that it lies on top.
    demo_ = std::make_unique<plat::Demo>(stage(), view(), false);
    backButton(*this, 0.07 * stage().contentHeight());
  }

 private:
  std::unique_ptr<plat::Demo> demo_;
};

// The tutorial puzzle in the play screen's layout, with the answer check and paid hints and
// nothing else of the play screen. Nothing is saved: the tutorial keeps no progress.
class BoardScene : public DemoScene {
 public:
  explicit BoardScene(DemoApp& app) : app_(app) {}

 protected:
  // Lays out the header first, then the puzzle, the keyboard and the clues. If the record is
  // missing or the keyboard cannot be made, it stops early with kb_ and area_ null; the back
  // button is already there, so the player can still leave.
  void create(const SceneEvent&) override {
    fill(*this, core::toColor(core::Theme::colorPuzzleSceneBG));
    plat::Stage& st = stage();
    const double W = st.contentWidth(), H = st.contentHeight();
    // With H = 1000 the header takes 0 to 70, the clues 70 to 520 (centre 295) and the keyboard
    // 520 to 900 (centre 710), which leaves the last tenth free.
    const double headerH = 0.07 * H, cluesAreaH = 0.45 * H, kbH = 0.38 * H;
    auto* header = view().add<plat::Rect>(W, headerH);
    header->setAnchor(0, 0);
    header->setFillColor(kHeaderBg);
    title_ = view().add<plat::Text>("لغز 1", "AGOOGLE", 50);
    title_->setPosition(W / 2, headerH / 2);
    coins_ = view().add<plat::Text>(coinsText(app_.coins().coins()), "Aljazeera", 34);
    coins_->setName("demoCoins");
    // Anchored at its left edge, so a longer balance grows to the right and the margin of 24
    // stays.
    coins_->setAnchor(0, 0.5);
    coins_->setPosition(24, headerH / 2);
    coins_->setColor({1, 0.83, 0.2, 1});
    backButton(*this, headerH);

    const auto& record = app_.tutorial();
    if (!record) {
      auto* t = view().add<plat::Text>("تعذرت قراءة قائمة الألغاز", "Aljazeera", 40, 0.9 * W);
      t->setPosition(W / 2, H / 2);
      return;
    }
    core::BoardContext& ctx = app_.boardContext();
    // Must exist before the keyboard and the clues area, which are both given this same puzzle;
    // the scene owns it.
    puzzle_ = std::make_unique<core::puzzle>(*record, app_.progressStore(), app_.console());
    kb_ = core::SylKB::create(view(), ctx, W, kbH, *puzzle_);
    if (!kb_) return;
    kb_->setPosition(W / 2, headerH + cluesAreaH + kbH / 2);
    area_ = view().add<core::CluesArea>(ctx, W / 2, headerH + cluesAreaH / 2, W / 3, cluesAreaH / 2, 2, 3, *puzzle_);
    kb_->setOnCheckTapped([this] { checkWord(); });
    kb_->setOnHintTapped([this](const plat::TouchEvent&) { hintTapped(); });
    // The lamp stays out of sight until armLamp's timer shows it.
    kb_->holder->hintsButton->hide();
  }
  // Will sets the back target and starts listening for coins; Did, once the scene is in place,
  // starts the wait of one second for the first hint. Without a keyboard there is no lamp to arm.
  void show(const SceneEvent& ev) override {
    if (ev.phase == ScenePhase::Will) {
      manager().nav().returnTo = DemoApp::kHome;
      coinsSub_ = stage().events().listen("OnCoinsChanged", [this](const Json& e) {
        if (auto n = plat::jget::integer(e, "newTotal")) coins_->setText(coinsText(*n));
      });
    } else if (kb_) {
      armLamp(1000);
    }
  }
  // The timer's callback uses the keyboard's lamp, so it is cancelled as soon as leaving begins,
  // before the keyboard is cleaned up and the view removed.
  void hide(const SceneEvent& ev) override {
    if (ev.phase == ScenePhase::Will) {
      timers().cancel(hintTimer_);
      hintTimer_ = 0;
      if (kb_) kb_->cleanUp();
      coinsSub_.reset();
    }
    DemoScene::hide(ev);
  }

 private:
  // Compares the entered syllables with the puzzle's clues. Without a match the method ends after
  // the sound and the wrong look, and no clue is revealed. With one, the clue is revealed before
  // the answered ones are counted, so that the last word is included in the count.
  void checkWord() {
    core::BoardContext& ctx = app_.boardContext();
    ctx.crumb("checkWord");
    auto match = core::matchEntry(kb_->getEnteredSyls(), puzzle_->getClues(), area_->getRandomUnsolvedClue(),
                                  app_.console());
    if (!match) {
      app_.console().print("Wrong answer");
      ctx.sounds.play(ctx.sounds.wrongWord);
      kb_->showWrong();
      return;
    }
    area_->revealClue(*match);
    kb_->destroyCurrentTiles();
    // The last clue plays the cleared sound in place of the correct one, not both.
    if (area_->numOfAnswered() == static_cast<int>(area_->tiles.size())) {
      ctx.sounds.play(ctx.sounds.clearedLevel);
      title_->setText("أحسنت");
    } else {
      ctx.sounds.play(ctx.sounds.correctWord);
    }
  }
  // Taps count while the lamp is on. A balance below the cost, such as 0 against 1, shows an alert
  // and returns with the lamp still lit, so the player can try again after earning coins.
  void hintTapped() {
    core::hintButton& lamp = *kb_->holder->hintsButton;
    if (!lamp.isOn) return;
    core::BoardContext& ctx = app_.boardContext();
    if (app_.coins().coins() < DemoApp::kHintCost) {
      app_.native().showAlert("لا توجد نقاط كافية", "شاهد فيديو بمكافأة من الصفحة الرئيسية", {"حسنا"});
      return;
    }
    // The coin is taken inside this branch, so a tap that yields no hint costs nothing: a balance
    // of 2 falls to 1 only when one is given. Either way the lamp then goes off and is armed
    // again.
    if (auto hint = area_->giveHint()) {
      kb_->partiallySolve(hint->first, hint->second);
      ctx.sounds.play(ctx.sounds.hintGiven);
      app_.coins().update(-DemoApp::kHintCost);
    }
    lamp.turnOff();
    armLamp(DemoApp::kHintRearmMs);
  }
  // Cancelling first keeps at most one timer pending, however often this is called. Requires kb_,
  // which the callback uses unchecked; both callers make sure of it.
  void armLamp(std::int64_t ms) {
    timers().cancel(hintTimer_);
    hintTimer_ = timers().after(ms, [this] {
      // The timer has fired, so its id is forgotten; 0 stands for none pending.
      hintTimer_ = 0;
      core::hintButton& lamp = *kb_->holder->hintsButton;
      lamp.show();
      lamp.turnOn();
      app_.boardContext().sounds.play(app_.boardContext().sounds.hintAvailable);
    });
  }

  DemoApp& app_;
  std::unique_ptr<core::puzzle> puzzle_;
  core::SylKB* kb_ = nullptr;
  core::CluesArea* area_ = nullptr;
  plat::Text* title_ = nullptr;
  plat::Text* coins_ = nullptr;
  // Kept so that hide can cancel the wait; 0 means there is none.
  plat::TimerId hintTimer_ = 0;
  plat::EventBus::Subscription coinsSub_;
};

}  // namespace

// Members are initialised in the header's order of declaration, whatever the order here. The list
// relies on it: options_ is filled before its file paths are read, device_ before fabric_ and
// settings_, and settings_ before coins_ and sounds_.
DemoApp::DemoApp(plat::Stage& stage, plat::Console& console, DemoAppOptions options)
    : stage_(stage),
      console_(console),
      options_(std::move(options)),
      config_(loadConfig(options_.configFile, console)),
      random_(options_.seed),
      pluginCalls_(stage.files(), console),
      crashReports_(pluginCalls_),
      device_(options_.device, console),
      fabric_(device_, console, &crashReports_),
      settings_(stage.files(), console, config_, settingsPlatform(device_)),
      coins_(settings_, stage.events(), console),
      sounds_(stage, settings_),
      progress_(stage.files(), console),
      tutorial_(loadTutorial(options_.puzzlesFile, console)),
      board_{stage, console, fabric_, random_, sounds_},
      backKey_(stage.events().listen("key", [this](const plat::Json& e) { onKey(e); })),
      presenter_(stage),
      ads_(comm::AdEnv{device_.isAndroid, stage.loop(), console,
                       [](const std::string&, const std::string& def) { return def; }},
           config_, random_, [this](const std::string& text) { fabric_.log(text); }),
      native_(stage, console, config_),
      notifications_(stage.loop(), stage.files(), stage.events(), console),
      share_(stage.files(), console, plat::SharePluginConfig::load(options_.sharePluginFile, console)),
      scenes_(stage) {
  // The presenter, the launch arguments and the reward callback are all in place before the first
  // scene is created at the end.
  ads_.setPresenter(&presenter_);
  native_.setLaunchArgs(options_.launchArgs);
  native_.setStatusBarHidden(true);
  // Rewards are the app's: they land wherever the player is by then.
  ads_.videos->start([this] { coins_.update(kVideoReward); });
  ads_.fullscreen->init([this] { fabric_.log("fullscreen advert shown"); });
  notifications_.start();
  // The names must be registered before gotoScene can find the home scene.
  registerScenes();
  scenes_.gotoScene(kHome);
}

DemoApp::~DemoApp() = default;

// Registers factories, not scenes: a scene object is made when the manager asks for one. Those
// that need the services receive this app, which must therefore outlive them.
void DemoApp::registerScenes() {
  plat::registerScenesDemo(scenes_, native_, console_, kScenes);
  scenes_.registerScene(kHome, [this] { return std::make_unique<HomeScene>(*this); });
  scenes_.registerScene(kPlatform, [] { return std::make_unique<PlatformScene>(); });
  scenes_.registerScene(kBoard, [this] { return std::make_unique<BoardScene>(*this); });
}

// The one back-key chain: an open alert, a change under way, an advert on screen, the hooks of
// the scene manager's navigation, then back home, and from home out of the app.
void DemoApp::onKey(const plat::Json& e) {
  // Acting on the down phase alone means that one press, which sends both down and up, is handled
  // once.
  if (plat::jget::str(e, "keyName") != "back" || plat::jget::str(e, "phase") != "down") return;
  fabric_.log("onKeyEvent back");
  if (native_.handleBackKey()) return;
  if (scenes_.isChanging()) return;
  if (presenter_.backPressed()) return;
  if (ads_.fullscreen->onBackPressed()) return;
  plat::Navigation& nav = scenes_.nav();
  // The key is swallowed here: it neither changes the scene nor leaves the app.
  if (nav.backDisabled) return;
  // A hook that returns true has dealt with the key. An overlay hook that returns false is kept,
  // and the chain goes on.
  if (nav.overlayOnBack && nav.overlayOnBack.call()) return;
  // This hook is dropped once it returns false, so it cannot run again for a scene that is being
  // left.
  if (nav.onBack) {
    if (nav.onBack.call()) return;
    nav.onBack.clear();
  }
  // An explicit target wins, then home from any other scene. The board sets returnTo to home; the
  // platform scene sets none and gets there by the second branch; on home the string stays empty,
  // which means exit.
  std::string to;
  if (nav.returnTo)
    to = *nav.returnTo;
  else if (scenes_.currentSceneName() != kHome)
    to = kHome;
  if (to.empty()) {
    native_.requestExit();
    return;
  }
  plat::SceneOptions o{SceneEffect::SlideRight, 150, {}};
  if (nav.returnParams) o.params = std::move(*nav.returnParams);
  // A moved-from optional still holds a value, so it is reset, or the next back key would pass on
  // emptied parameters.
  nav.returnParams.reset();
  scenes_.gotoScene(to, std::move(o));
}

}  // namespace scenes
