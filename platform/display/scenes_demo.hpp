#pragma once
// A demonstration of the scenes, overlays, widgets and native stand-ins: a home scene with
// buttons, a second scene with a table view of 30 rows, and a modal overlay with a text field and
// buttons. The game's demonstration calls it; the headless tests take screenshots of it.
#include "platform/base/console.hpp"
#include "platform/display/native.hpp"
#include "platform/display/scenes.hpp"

namespace plat {

// Registers "demo_home", "demo_list" and "demo_overlay" and goes to "demo_home".
// Objects a script can tap by name: "demoListButton", "demoOverlayButton", "demoAlertButton"
// (home), "demoBackButton" (list), "demoOkButton", "demoLinkButton" (overlay).
void buildScenesDemo(SceneManager& scenes, Native& native, Console& console);

}  // namespace plat
