// The gift screen of two installs (two documents folders) against the local server over the real
// HTTP client: one registers its code, the server restarts, the other claims the code and is paid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/headless.hpp"
#include "scenes/shell.hpp"
#include "server/local_server.hpp"
#include "support/stage_rig.hpp"
#include "support/temp_dir.hpp"

namespace {

using core::app_settings;

// One install of the game, headless, talking to the server at `addresses`.
struct Install : testing_support::StageRig {
  std::unique_ptr<plat::Http> http = plat::makeCurlHttp(loop, files);
  std::unique_ptr<scenes::GameApp> app;

  void start(const localsrv::ServerAddresses& addresses) {
    app.reset();
    auto config = plat::BuildConfig::load(SC_CONFIG_FILE);
    ASSERT_TRUE(config);
    localsrv::applyAddresses(*config, addresses);
    scenes::AppOptions o;
    o.seed = 1;
    o.config = *config;
    app = std::make_unique<scenes::GameApp>(stage, console, *http, o);
    driver.appEvent(plat::AppEvent::Start);
    driver.advance(4000);
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    ctx().scenes.gotoScene("scene_referal");
    driver.advance(600);
  }
  scenes::AppContext& ctx() { return app->context(); }
  std::string status() { return ctx().settings.getString(app_settings::myReferalCodeStatus); }
  bool waitFor(const std::function<bool()>& pred) {
    return loop.runUntil(
        [&] {
          driver.settle();
          return pred();
        },
        10000);
  }
  void enter(const std::string& text) {
    ASSERT_TRUE(driver.tap("referalField"));
    ctx().native.typeText(text);
    ctx().native.submit();
    driver.settle();
  }
  std::string alertTitle() { return ctx().native.alerts().empty() ? "" : ctx().native.alerts().back().title; }
};

TEST(ReferalLocalServer, ACodeRegisteredBeforeARestartIsClaimedByAnotherInstall) {
  testing_support::TempDir registry;
  auto server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(registry.path()));

  Install giver;
  giver.start(localsrv::localAddresses(*server));
  ASSERT_TRUE(giver.waitFor([&] { return giver.status() == "ready"; }));
  const std::string code = giver.ctx().settings.getString(app_settings::referalKey);
  EXPECT_EQ(dynamic_cast<plat::Text*>(giver.driver.find("referalStatus"))->text(), "( إضغط هنا لإرسال الهدية لصديق )");

  // The server restarts on another port; the registry file carries the code over.
  server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(registry.path()));

  Install friendOf;
  friendOf.start(localsrv::localAddresses(*server));
  const std::int64_t before = friendOf.ctx().coins.coins();
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  friendOf.enter(lower);
  ASSERT_TRUE(friendOf.waitFor([&] { return !friendOf.alertTitle().empty(); }));
  EXPECT_EQ(friendOf.alertTitle(), "مبروك");
  EXPECT_EQ(friendOf.ctx().coins.coins(), before + 10);
  EXPECT_EQ(friendOf.ctx().settings.getInt(app_settings::reftotal), 10);
  friendOf.ctx().native.answerAlert(1);
  friendOf.driver.settle();

  // A second claim of the same code is refused.
  friendOf.enter(code);
  ASSERT_TRUE(friendOf.waitFor([&] { return !friendOf.alertTitle().empty(); }));
  EXPECT_EQ(friendOf.alertTitle(), "الرقم مستخدم");
  EXPECT_EQ(friendOf.ctx().coins.coins(), before + 10);

  // The giver's next visit, after a restart of its game, learns that its code was claimed.
  giver.start(localsrv::localAddresses(*server));
  ASSERT_TRUE(giver.waitFor([&] { return giver.status() == "claimed"; }));
  EXPECT_EQ(giver.ctx().settings.getString(app_settings::referalKey), code);
}

}  // namespace
