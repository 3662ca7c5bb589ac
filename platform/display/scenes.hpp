#pragma once
// Scenes by name with their phases, scene changes with effects, one overlay at a time over the
// current scene, and the navigation fields that the back-key chain reads.
//
// Phases of a change from A to B: A hide "will", B create (first time only), B show "will", the
// effect, A hide "did", B show "did". An overlay: create, show "will", effect, show "did"; its hide:
// hide "will", effect, hide "did", then it is destroyed. A change made while an overlay is open
// first hides the overlay through both phases, without an effect.
//
// Lifetimes:
// - A scene is destroyed only on a later turn of the loop, never inside a handler: removeHidden and
//   removeScene only mark, and the marked scenes go once the running change (if any) has ended.
// - Overlays are hidden by instance: a hide for an overlay that is no longer shown does nothing.
// - A scene's timers (timers()) die with the scene; its back-key hooks are cleared when it hides
//   (overlays) or is destroyed.
//
// Input while a change runs: from the start of a scene change or of an overlay's show or hide until
// its last "did" handler has returned, a shield over every scene takes each touch and tap, so
// nothing reacts; isChanging() is true then, and the back-key chain drops the key (reporting it
// as handled). Changes asked for meanwhile (by a handler, a timer, a late answer) run in the order
// asked, each once the one before has ended.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/json.hpp"
#include "platform/base/loop.hpp"
#include "platform/display/stage.hpp"

namespace plat {

enum class SceneEffect { None, Fade, SlideLeft, SlideRight, ZoomOutInFade };
// "fade", "slideLeft", "slideRight", "zoomOutInFade"; "" or "none" is None; others are absent.
std::optional<SceneEffect> sceneEffectFromName(std::string_view name);

// The parameters of a change or an overlay: data in values, anything else (callbacks) in extra,
// whose type the caller and the scene agree on.
struct SceneParams {
  Json values = Json::object();
  std::any extra{};
};

enum class ScenePhase { Will, Did };
const char* scenePhaseName(ScenePhase p);

class Scene;
class SceneManager;

struct SceneEvent {
  ScenePhase phase = ScenePhase::Will;  // show and hide
  const SceneParams* params = nullptr;  // create and show: never null; else null
  Scene* parent = nullptr;              // overlays: the scene beneath
};

// Unique per made scene (never reused), so a late caller can tell whether its scene still exists.
using SceneInstance = std::uint64_t;

// A back-key hook: returns true when it handled the key. owner 0: nobody's.
struct BackHook {
  std::function<bool()> fn{};
  SceneInstance owner = 0;
  explicit operator bool() const { return static_cast<bool>(fn); }
  void clear() { *this = BackHook{}; }
  // Calls a copy, so a hook that clears or replaces itself is safe. False when unset.
  bool call() const;
};

// Kept beside the scene manager for the app's back-key chain; all start absent.
struct Navigation {
  std::optional<std::string> returnTo;
  std::optional<SceneParams> returnParams;
  BackHook overlayOnBack;
  BackHook onBack;
  bool backDisabled = false;
};

class Scene {
 public:
  Scene() = default;
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  SceneInstance instance() const { return instance_; }
  bool isOverlay() const { return overlay_; }
  // The overlay's scene beneath (null for a scene).
  Scene* parent() const { return parent_; }
  SceneManager& manager() const { return *manager_; }
  Stage& stage() const;
  // The scene's display group, in content coordinates.
  Group& view() const { return *view_; }
  TimerScope& timers() { return *timers_; }

  // Convenience for overlays: hides this overlay (nothing when it is no longer shown).
  void hideOverlay(SceneEffect effect = SceneEffect::None, std::int64_t timeMs = 0);
  // Sets Navigation hooks owned by this scene.
  void setOverlayOnBack(std::function<bool()> fn);
  void setOnBack(std::function<bool()> fn);

 protected:
  virtual void create(const SceneEvent&) {}
  virtual void show(const SceneEvent&) {}
  virtual void hide(const SceneEvent&) {}
  virtual void destroy(const SceneEvent&) {}

 private:
  friend class SceneManager;
  std::string name_;
  SceneInstance instance_ = 0;
  bool overlay_ = false;
  Scene* parent_ = nullptr;
  SceneManager* manager_ = nullptr;
  std::shared_ptr<Group> holder_;  // placed by the effects; view_ sits inside it
  Group* view_ = nullptr;
  std::unique_ptr<TimerScope> timers_;
};

struct SceneOptions {
  SceneEffect effect = SceneEffect::None;
  std::int64_t time = 500;
  SceneParams params{};
};

struct OverlayOptions {
  bool isModal = false;
  SceneEffect effect = SceneEffect::None;
  std::int64_t time = 500;
  SceneParams params{};
  // The scene it is for (0: whichever is current). It opens only over that scene: refused when
  // another is current, and dropped when another has become current by its turn.
  SceneInstance over = 0;
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  explicit SceneManager(Stage& stage);
  ~SceneManager();  // scenes go without their destroy handlers
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Stage& stage() const { return *stage_; }
  Navigation& nav() { return nav_; }

  // A name registered twice keeps the later factory (for scenes made after that).
  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }

  // False when the name is not registered. Going to the scene already shown does nothing.
  bool gotoScene(const std::string& name, SceneOptions options = {});
  // Shows an overlay over the current scene (made anew every time); an open overlay is hidden
  // first. False when the name is not registered, names a scene in use, no scene is shown, or
  // options.over names a scene that is not the current one.
  bool showOverlay(const std::string& name, OverlayOptions options = {});
  // Hides the overlay of that instance when it is the one shown (or about to be); else nothing.
  bool hideOverlay(SceneInstance overlay, SceneEffect effect = SceneEffect::None, std::int64_t timeMs = 0);

  // Marks every scene that is not shown for removal (done on a later turn of the loop).
  void removeHidden();
  // Marks one scene; false when it does not exist or is the current scene.
  bool removeScene(const std::string& name);

  Scene* currentScene() const { return current_; }
  std::string currentSceneName() const { return current_ ? current_->name() : std::string(); }
  Scene* currentOverlay() const { return overlay_.get(); }
  // A made scene (not an overlay) by name.
  Scene* find(const std::string& name) const;
  // Any live scene or overlay by instance; null once it is destroyed.
  Scene* find(SceneInstance instance) const;
  bool exists(SceneInstance instance) const { return find(instance) != nullptr; }
  bool isChanging() const { return busy_; }
  // Scenes made and not yet destroyed (overlay included).
  std::size_t count() const { return scenes_.size() + (overlay_ ? 1 : 0); }

 private:
  std::unique_ptr<Scene> make(const std::string& name, bool overlay);
  void call(Scene& s, void (Scene::*fn)(const SceneEvent&), const SceneEvent& ev);
  void request(std::function<void()> op);
  void endOp();
  void runQueue();
  void startChange(const std::string& name, SceneOptions options);
  void startShowOverlay(const std::string& name, OverlayOptions options);
  void startHideOverlay(SceneInstance inst, SceneEffect effect, std::int64_t timeMs);
  void hideOverlayNow();
  void finishHideOverlay(std::unique_ptr<Scene> ov);
  void setShield(bool on);
  void clearHooksOf(SceneInstance inst);
  void scheduleRemovals();
  void flushRemovals();
  void destroyScene(std::unique_ptr<Scene> s, bool handlers);
  void placeHolder(Group& holder);

  Stage* stage_;
  Navigation nav_;
  TimerScope timers_;
  std::shared_ptr<Group> sceneLayer_, overlayLayer_, shieldLayer_;
  Rect* backdrop_ = nullptr;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  Scene* current_ = nullptr;
  std::unique_ptr<Scene> overlay_;
  std::vector<std::unique_ptr<Scene>> dying_;  // hidden overlays waiting for their destroy
  std::set<std::string> removals_;
  bool removalPosted_ = false;
  bool busy_ = false;
  std::deque<std::function<void()>> queue_;
  bool queuePosted_ = false;
  SceneInstance nextInstance_ = 1;
};

}  // namespace plat
