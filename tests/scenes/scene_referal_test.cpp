// The gift screen against scripted referral answers: the own code, its registration, sending it,
// and claiming a friend's code through the entry field.
#include "scenes/scene_referal.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/base/codec.hpp"
#include "scenes/referal_protocol.hpp"
#include "support/game_fixture.hpp"

namespace {

using core::app_settings;
using plat::Json;
using testing_support::GameFixture;

// Shared helpers for the gift screen tests. The code and the status are read from the settings,
// the status line and the entry field from the objects on stage, and requests from the fake
// server's log, so a test can check what was stored, shown and sent separately.
struct Referal : GameFixture {
  std::string base() { return ctx().config.get("referralServerBase"); }
  // Scripts an answer and counts requests under the same string, so it has to match the request
  // the screen sends character for character, code included. Letters and digits such as ABCD2345
  // pass through the encoding unchanged.
  std::string url(const std::string& action, const std::string& code) {
    return base() + action + "?refCode=" + plat::percentEncode(code);
  }
  void visit() {
    ctx().scenes.gotoScene("scene_referal");
    driver.advance(600);
  }
  // Settings a test presets go in before this call, because the game starts here. A fullscreen
  // advert still covering the menu is closed first, so that taps reach the screen.
  void startAndVisit() {
    start();
    toMenu();
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    visit();
  }
  std::string code() { return ctx().settings.getString(app_settings::referalKey); }
  std::string status() { return ctx().settings.getString(app_settings::myReferalCodeStatus); }
  // Needs the screen on stage: the found object is dereferenced without a null check, as in
  // fieldText.
  std::string line() { return dynamic_cast<plat::Text*>(driver.find("referalStatus"))->text(); }
  // Types into the entry field and presses return.
  void enter(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the test that called it, which then runs on and
    // fails at its own checks.
    ASSERT_TRUE(driver.tap("referalField"));
    ctx().native.typeText(text);
    ctx().native.submit();
    driver.advance(100);
  }
  // Counts claim requests for any code since the log began, so expectations in a test are running
  // totals and not counts per entry.
  std::size_t claims() {
    std::size_t n = 0;
    for (const auto& r : http.requests()) n += r.url.find("ClaimReferalCode") != std::string::npos;
    return n;
  }
  // Returns a copy of the newest alert, which stays readable after answerAlert has closed the
  // alert itself.
  std::optional<plat::OpenAlert> topAlert() {
    const auto& a = ctx().native.alerts();
    if (a.empty()) return std::nullopt;
    return a.back();
  }
  std::string fieldText() {
    return dynamic_cast<plat::TextField*>(driver.find("referalField"))->text();
  }
};

TEST_F(Referal, AFreshInstallMakesItsCodeOnceAndKeepsItAcrossRestarts) {
  startAndVisit();
  const std::string first = code();
  ASSERT_EQ(first.size(), 8u);
  for (char c : first) EXPECT_NE(std::string(scenes::referal::kAlphabet).find(c), std::string::npos) << c;
  EXPECT_EQ(http.count(url("NewReferalCode", first)), 1u);
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedReferalScene\","
                  "\"label\":\"OpenedReferalScene\"}"));
  // No answer is scripted, so the code stays unregistered and the line asks the player to check
  // the internet connection.
  EXPECT_EQ(line(), "( لأستعماله تأكد من إتصالك بالإنترنت )");

  ctx().scenes.gotoScene("scene_mm");
  driver.advance(600);
  visit();
  EXPECT_EQ(code(), first);
  // The count covers both visits: the status is still empty after the first, so the second
  // registers the same code again.
  EXPECT_EQ(http.count(url("NewReferalCode", first)), 2u);  // asked again at every visit

  // The old app goes before the new one starts on the same files, so the code can only come back
  // from what was stored.
  app.reset();
  start();
  toMenu();
  visit();
  EXPECT_EQ(code(), first);
  // Looked up from the stage root because driver.find gives null for this text while it is hidden,
  // as it is until the code has been sent.
  EXPECT_EQ(dynamic_cast<plat::Text*>(ctx().stage.root().findByName("referalCode"))->text(), first);
}

// The same seed of the game's random source gives two installs different codes: they come from the
// operating system's entropy.
TEST_F(Referal, CodesDoNotFollowTheSeededRandomSource) {
  // The set drops duplicates, so a size of four means that all four codes differ.
  std::set<std::string> codes;
  for (int i = 0; i < 4; ++i) codes.insert(scenes::referal::newReferalCode());
  EXPECT_EQ(codes.size(), 4u);
  startAndVisit();
  const std::string a = code();
  app.reset();
  // Removed while no app exists, so the next start finds no stored code and has to make one.
  files.removeDoc("settings");
  start();
  toMenu();
  visit();
  EXPECT_NE(code(), a);
}

// One row: the status stored before the visit, the request expected, its answer, then the status
// and line expected afterwards.
struct RegCase {
  const char* name;
  const char* stored;
  std::optional<std::string> action;  // none: no request
  // None together with an action makes that request fail; none without an action means there is
  // nothing to answer.
  std::optional<plat::HttpResponse> answer;
  const char* after;
  const char* lineText;
};

// Lets GoogleTest print a row by its name in failure messages instead of dumping its bytes.
void PrintTo(const RegCase& c, std::ostream* os) { *os << c.name; }

struct Registration : Referal, ::testing::WithParamInterface<RegCase> {};

TEST_P(Registration, StoresWhatTheServerSays) {
  const RegCase& c = GetParam();
  presetSetting(app_settings::referalKey, "ABCD2345");
  presetSetting(app_settings::myReferalCodeStatus, c.stored);
  start();
  toMenu();
  // Scripted before the visit, because opening the screen is what sends the request.
  if (c.action && c.answer) http.respond(url(*c.action, "ABCD2345"), *c.answer);
  if (c.action && !c.answer) http.fail(url(*c.action, "ABCD2345"));
  visit();
  // Both actions are checked for every row: the expected one is asked once and the other not at
  // all. For claimedAsksNothing both counts are 0.
  for (const char* a : {"NewReferalCode", "RefCodeStatus"})
    EXPECT_EQ(http.count(url(a, "ABCD2345")), c.action && *c.action == a ? 1u : 0u) << a;
  EXPECT_EQ(status(), c.after);
  EXPECT_EQ(line(), c.lineText);
}

plat::HttpResponse ok(std::string body) { return {false, 200, std::move(body), {}, ""}; }

// The three lines the screen can show: make sure you are online, press here to send the gift to a
// friend, and the gift has already been used.
const char* const kCheck = "( لأستعماله تأكد من إتصالك بالإنترنت )";
const char* const kReady = "( إضغط هنا لإرسال الهدية لصديق )";
const char* const kClaimed = "( تم إستعمال الهدية من قبل )";

// Registration accepts only the exact body with a good status: "success" with a line break, or
// with status 500, leaves the status empty, while "already registered" counts as done. Once ready,
// only "claimed" changes anything; any other body, even 100000 characters long, keeps it ready.
INSTANTIATE_TEST_SUITE_P(
    Table, Registration,
    ::testing::Values(RegCase{"newSuccess", "", "NewReferalCode", ok("success"), "ready", kReady},
                      RegCase{"newAlready", "", "NewReferalCode", ok("Fail | already registered"), "ready", kReady},
                      RegCase{"newOther", "", "NewReferalCode", ok("ready"), "", kCheck},
                      RegCase{"newWithLineBreak", "", "NewReferalCode", ok("success\n"), "", kCheck},
                      RegCase{"newStatus500", "", "NewReferalCode", plat::HttpResponse{false, 500, "success", {}, ""}, "",
                              kCheck},
                      RegCase{"newFails", "", "NewReferalCode", std::nullopt, "", kCheck},
                      RegCase{"readyClaimed", "ready", "RefCodeStatus", ok("claimed"), "claimed", kClaimed},
                      RegCase{"readyReady", "ready", "RefCodeStatus", ok("ready"), "ready", kReady},
                      RegCase{"readyOther", "ready", "RefCodeStatus", ok("success"), "ready", kReady},
                      RegCase{"readyHuge", "ready", "RefCodeStatus", ok(std::string(100000, 'x')), "ready", kReady},
                      RegCase{"claimedAsksNothing", "claimed", std::nullopt, std::nullopt, "claimed", kClaimed}),
    [](const ::testing::TestParamInfo<RegCase>& i) { return std::string(i.param.name); });

TEST_F(Referal, AFailedRequestIsPrinted) {
  start();
  toMenu();
  http.respond(url("NewReferalCode", "ABCD2345"), 503, "busy");
  // Set on the running game, before the visit, so the screen uses the code the 503 was scripted
  // for instead of making one.
  ctx().settings.set(app_settings::referalKey, "ABCD2345");
  visit();
  EXPECT_TRUE(saw("Network error: \tbusy"));
  EXPECT_EQ(status(), "");
}

TEST_F(Referal, SendingTheOwnCode) {
  presetSetting(app_settings::myReferalCodeStatus, "claimed");
  startAndVisit();
  EXPECT_EQ(driver.find("referalCode"), nullptr);  // hidden until sent
  ASSERT_TRUE(driver.tap("referalSms"));
  const std::string text = "أدخل هذا الرقم\n" + code() + "\nللحصول على نقاط في لعبة كثظب العرب:\n " +
                           ctx().config.get("shortLinkBase") + "qm3v";
  auto panel = ctx().share.callsOf("systemSharePanel");
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_EQ(panel[0].args["text"], text);
  ASSERT_NE(driver.find("referalCode"), nullptr);
  ASSERT_TRUE(driver.tap("referalCode"));
  ASSERT_TRUE(driver.tap("referalStatus"));
  // One panel for each of the three taps: the button, the code that has now appeared, and the
  // status line.
  EXPECT_EQ(ctx().share.callsOf("systemSharePanel").size(), 3u);
  EXPECT_TRUE(ctx().native.smsBodies().empty());
}

TEST_F(Referal, SendingTheOwnCodeOnIosIsAnSms) {
  // The model has to be set before the start, since the game is created with these options.
  options.device.model = "iPhone9,1";
  startAndVisit();
  ASSERT_TRUE(driver.tap("referalStatus"));
  ASSERT_EQ(ctx().native.smsBodies().size(), 1u);
  EXPECT_NE(ctx().native.smsBodies()[0].find(code()), std::string::npos);
  EXPECT_TRUE(ctx().share.callsOf("systemSharePanel").empty());
}

// The local checks, each with its alert; what passes them is sent upper-cased and percent-encoded.
TEST_F(Referal, ClaimChecks) {
  presetSetting(app_settings::referalKey, "ABCD2345");
  presetSetting(app_settings::myReferalCodeStatus, "claimed");
  startAndVisit();

  // The player's own code in lower case: it is refused as ABCD2345, so the comparison ignores
  // case.
  enter("abcd2345");
  auto a = topAlert();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->title, "تعليمات");
  EXPECT_EQ(a->message, "عليك إدخال رقم من أحد أصدقائك وليس رقمك");
  EXPECT_EQ(a->buttons, std::vector<std::string>{"حسنا"});
  ctx().native.answerAlert(1);
  driver.settle();

  dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
  enter("ABCDEFG");
  a = topAlert();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->title, "تعليمات");
  EXPECT_EQ(a->message, "الرقم بطول 8\nأدخلت رقم طوله 7\nإحصل على رقم من جهاز قريبك أو صديقك");
  ctx().native.answerAlert(1);

  // Obvious guesses of the right length. The field keeps the guess while the alert is up and is
  // emptied once it is answered.
  for (const char* guess : {"12345678", "00000000", "11111111"}) {
    dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
    enter(guess);
    a = topAlert();
    ASSERT_TRUE(a) << guess;
    EXPECT_EQ(a->title, "لا تخمن أرقام :)");
    EXPECT_EQ(a->message, "إحصل على رقم من جهاز قريبك أو صديقك");
    EXPECT_EQ(fieldText(), guess);
    ctx().native.answerAlert(1);
    driver.settle();
    EXPECT_EQ(fieldText(), "");
  }
  EXPECT_EQ(claims(), 0u);

  // Repeated digits are not refused as such: 22222222 is sent although 11111111 is not. The field
  // is already empty from the last answered alert.
  enter("22222222");
  EXPECT_EQ(http.count(url("ClaimReferalCode", "22222222")), 1u);
  dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
  enter("abcd5678");
  // The address is spelled out here instead of built with url(), which pins the upper-casing and,
  // below, the encoding: two escaped bytes for each Arabic letter.
  EXPECT_EQ(http.count(base() + "ClaimReferalCode?refCode=ABCD5678"), 1u);
  dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
  enter("حروف");  // four Arabic letters: 8 bytes
  EXPECT_EQ(http.count(base() + "ClaimReferalCode?refCode=%D8%AD%D8%B1%D9%88%D9%81"), 1u);
  EXPECT_EQ(claims(), 3u);
  EXPECT_TRUE(ctx().native.alerts().empty());  // no answer: nothing shown
}

// Return then the keyboard closing: one claim per edit.
TEST_F(Referal, SubmittedAndEndedClaimOnce) {
  presetSetting(app_settings::myReferalCodeStatus, "claimed");
  startAndVisit();
  const double introY = driver.find("referalIntro")->contentBounds().yMin;
  ASSERT_TRUE(driver.tap("referalField"));
  // The content moves up by 500 while the keyboard is open and must return to its old place when
  // it closes.
  EXPECT_NEAR(driver.find("referalIntro")->contentBounds().yMin, introY - 500, 0.5);
  ctx().native.typeText("XYZW2345");
  ctx().native.submit();
  driver.advance(100);
  EXPECT_FALSE(ctx().native.wantsKeyboard());
  EXPECT_NEAR(driver.find("referalIntro")->contentBounds().yMin, introY, 0.5);
  EXPECT_EQ(claims(), 1u);

  // A new edit sends again, once, when the keyboard goes.
  ASSERT_TRUE(driver.tap("referalField"));
  // Closes the keyboard without return. The unanswered first claim left its text in the field, so
  // the same code goes out again.
  ctx().native.setKeyboardFocus(nullptr);
  driver.advance(100);
  EXPECT_EQ(claims(), 2u);
}

TEST_F(Referal, ASuccessfulClaimPaysWithTheTotal) {
  presetSetting(app_settings::myReferalCodeStatus, "claimed");
  presetSetting(app_settings::reftotal, 20);
  startAndVisit();
  http.respond(url("ClaimReferalCode", "XYZW2345"), 200, "success");
  const std::int64_t before = ctx().coins.coins();
  enter("xyzw2345");
  // Total and coins are both paid before the alert is answered: 20 + 10 = 30 in the total, and 10
  // more coins.
  EXPECT_EQ(ctx().settings.getInt(app_settings::reftotal), 30);
  EXPECT_EQ(ctx().coins.coins(), before + 10);
  auto a = topAlert();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->title, "مبروك");
  EXPECT_EQ(a->message,
            "حصلت على 10 نقاط جديدة\nحتى الآن جمعت 30  نقطة من أصدقائك\n"
            "تستطيع تحميل التطبيق على هاتف قريب والحصول على المزيد");
  // The field shows the text as typed, not the upper-cased code that was sent, until the alert is
  // answered.
  EXPECT_EQ(fieldText(), "xyzw2345");
  ctx().native.answerAlert(1);
  driver.settle();
  EXPECT_EQ(fieldText(), "");
  // Answering the alert must not pay a second time.
  EXPECT_EQ(ctx().coins.coins(), before + 10);
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"Referal\",\"action\":\"Claimed\",\"label\":\"30\"}"));
}

TEST_F(Referal, ClaimRefusals) {
  presetSetting(app_settings::myReferalCodeStatus, "claimed");
  startAndVisit();
  http.respond(url("ClaimReferalCode", "AAAA2345"), 200, "Fail | refCode already claimed");
  http.respond(url("ClaimReferalCode", "BBBB2345"), 200, "Fail | no such refCode registered");
  // A refusal the game does not recognise shows no alert; the two known ones each have their own.
  // None of the three pays or changes the total.
  http.respond(url("ClaimReferalCode", "CCCC2345"), 200, "Fail | something else");
  const std::int64_t before = ctx().coins.coins();
  enter("AAAA2345");
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title, "الرقم مستخدم");
  EXPECT_EQ(topAlert()->message, "تستطيع تحميل التطبيق على هاتف قريب والحصول على رقم جديد");
  ctx().native.answerAlert(1);
  dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
  enter("BBBB2345");
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title, "فشلت المحاولة");
  EXPECT_EQ(topAlert()->message, "تأكد من صديقك أن الرقم صالح للاستعمال");
  ctx().native.answerAlert(1);
  dynamic_cast<plat::TextField*>(driver.find("referalField"))->setText("");
  enter("CCCC2345");
  EXPECT_FALSE(topAlert());
  EXPECT_EQ(ctx().coins.coins(), before);
  EXPECT_EQ(ctx().settings.getInt(app_settings::reftotal), 0);
}

// Answers after the screen has gone store what they carry and touch nothing of the screen.
TEST_F(Referal, LateAnswersAfterTheScreenHasGone) {
  presetSetting(app_settings::referalKey, "ABCD2345");
  start();
  toMenu();
  http.respond(url("NewReferalCode", "ABCD2345"), 200, "success");
  http.respond(url("ClaimReferalCode", "XYZW2345"), 200, "success");
  // Holds back both the registration and the claim answer, so that they arrive only at
  // deliverHeld, when the scene no longer exists.
  http.setHold(true);
  visit();
  enter("XYZW2345");
  driver.back();
  driver.advance(1000);
  ASSERT_EQ(scene(), "scene_mm");
  EXPECT_EQ(ctx().scenes.find("scene_referal"), nullptr);
  const std::int64_t before = ctx().coins.coins();
  http.deliverHeld();
  driver.advance(100);
  EXPECT_EQ(status(), "ready");
  EXPECT_EQ(ctx().settings.getInt(app_settings::reftotal), 10);
  EXPECT_EQ(ctx().coins.coins(), before + 10);
  // The alert still appears over the menu. Answering it has to cope with the entry field being
  // gone, and pays nothing more.
  ASSERT_TRUE(topAlert());
  ctx().native.answerAlert(1);
  driver.advance(100);
  EXPECT_EQ(ctx().coins.coins(), before + 10);
}

TEST_F(Referal, BackButtonAndBackKeyGoToTheMenu) {
  startAndVisit();
  EXPECT_EQ(ctx().nav().returnTo, "scene_mm");
  ASSERT_TRUE(driver.tap("referalBack"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
  visit();
  driver.back();
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_EQ(ctx().native.lastField(), nullptr);  // the entry field went with the screen
}

}  // namespace
