#pragma once
// A demonstration of the scenes, overlays, widgets and native stand-ins: a home scene with
// buttons, a second scene with a table view of 30 rows, and a modal overlay with a text field and
// buttons. The demonstration app of the scenes' tests calls it; the headless tests take
// screenshots of it.
#include <string>

#include "platform/base/console.hpp"
#include "platform/display/native.hpp"
#include "platform/display/scenes.hpp"

namespace plat {

// Registers "demo_home", "demo_list" and "demo_overlay" and goes to "demo_home".
// Objects a script can tap by name: "demoListButton", "demoOverlayButton", "demoAlertButton"
// (home), "demoBackButton" (list), "demoOkButton", "demoLinkButton" (overlay).
void buildScenesDemo(SceneManager& scenes, Native& native, Console& console);
// Registers the three scenes without showing any, the home one under homeName (the list's back
// button returns there), for a demonstration that has a home of its own.
void registerScenesDemo(SceneManager& scenes, Native& native, Console& console, const std::string& homeName);

}  // namespace plat
