// Native stand-ins: alerts, the text field, URLs, quitting, script steps; local notifications.
#include "platform/display/native.hpp"

#include "fixture.hpp"
#include "platform/display/notifications.hpp"
#include "platform/display/script.hpp"

namespace display_test {
using namespace plat;

using Log = std::vector<std::string>;

// Members are built in the order they are declared, so console and config must stay above native,
// which is given both. The version set here is the one appVersion() is checked against below.
struct NativeTest : StageFixture {
  Console console{false};
  BuildConfig config{Json{{"appVersion", "2.3.4"}}};
  Native native{stage, console, config};
};

TEST_F(NativeTest, AlertCompletesThroughTheLoopForItsButtonOrCancel) {
  Log log;
  // The index counts buttons from 1; a cancelled alert reports 0.
  auto cb = [&log](const AlertEvent& e) { log.push_back(e.action + " " + std::to_string(e.index)); };
  int beneath = 0;
  // A rectangle of 800 by 1600 centred on (400, 800) covers the point (50, 50) tapped below, so it
  // would count that tap if the alert let it through.
  auto* under = stage.root().add<Rect>(800, 1600);
  under->setPosition(400, 800);
  under->addTapListener([&](const TouchEvent&) { return ++beneath, true; });
  stage.root().insert(under);  // above the native layer: the alert must still come out on top

  native.showAlert("يتوفر تحديث للتطبيق", "هل تريد؟", {"لاحقا", "نعم"}, cb);
  EXPECT_TRUE(native.answerAlert(2));
  EXPECT_TRUE(log.empty());  // never inside the call
  driver.settle();
  EXPECT_EQ(log, (Log{"clicked 2"}));

  // Drawn and tappable; nothing beneath hears the taps.
  native.showAlert("t", "m", {"حسنا"}, cb);
  driver.tapAt(50, 50);
  EXPECT_EQ(beneath, 0);
  ASSERT_TRUE(driver.tap("alertButton1"));
  // There is no settle() here: driver.tap must itself have run the loop far enough to deliver the
  // answer. The earlier entry is "clicked 2", so a late answer would show.
  EXPECT_EQ(log.back(), "clicked 1");
  EXPECT_TRUE(native.alerts().empty());

  // The topmost is answered first; out of range changes nothing; cancel.
  AlertId a = native.showAlert("a", "", {"x"}, cb);
  native.showAlert("b", "", {"y", "z"}, cb);
  // "b" is on top with two buttons, so 3 is out of range and leaves it open, while 0 cancels it.
  // "a" is then cancelled by its id, after which neither its id nor a button number finds an
  // alert.
  EXPECT_FALSE(native.answerAlert(3));
  EXPECT_TRUE(native.answerAlert(0));
  EXPECT_TRUE(native.cancelAlert(a));
  EXPECT_FALSE(native.cancelAlert(a));
  EXPECT_FALSE(native.answerAlert(1));
  native.showAlert("c", "", {"x"}, cb);
  EXPECT_TRUE(native.handleBackKey());  // the back key closes the alert, not the screen beneath
  EXPECT_FALSE(native.handleBackKey());
  driver.settle();
  // The three cancellations are "b" by answer 0, "a" by id and "c" by the back key; the refused
  // calls add nothing.
  EXPECT_EQ(log, (Log{"clicked 2", "clicked 1", "cancelled 0", "cancelled 0", "cancelled 0"}));
}

TEST_F(NativeTest, TextFieldPhases) {
  auto* f = native.newTextField(stage.root(), 400, 300, 480, 80);
  Log log;
  f->listener = [&](const TextFieldEvent& e) {
    std::string line = e.phase + " [" + e.text + "]";
    // Only the editing phase has its change details logged: what was added, how much was deleted
    // and the text before.
    if (e.phase == "editing") line += " +" + e.newCharacters + " -" + std::to_string(e.numDeleted) + " was " + e.oldText;
    log.push_back(line);
  };
  EXPECT_FALSE(native.typeText("x"));  // nothing has the keyboard
  // This is the field's centre; the tap gives it the keyboard and causes the "began" entry.
  driver.tapAt(400, 300);
  EXPECT_TRUE(native.wantsKeyboard());
  // The six characters arrive as one edit adding "abcd": the line break and the control character
  // are dropped and the rest is kept.
  native.typeText("ab\ncd\x01");  // control characters never reach a single line
  native.typeText("ك");
  native.backspace();              // a whole letter of two bytes goes
  native.submit();
  native.setKeyboardFocus(nullptr);
  driver.settle();
  // numDeleted is 1 for the two-byte letter, so it counts letters, not bytes.
  EXPECT_EQ(log, (Log{"began []", "editing [abcd] +abcd -0 was ", "editing [abcdك] +ك -0 was abcd",
                      "editing [abcd] + -1 was abcdك", "submitted [abcd]", "ended [abcd]"}));
  EXPECT_EQ(f->text(), "abcd");
  f->setText("");
  native.setKeyboardFocus(f);
  // Text that is too long is cut at kMaxBytes, not refused as a whole.
  native.typeText(std::string(5000, 'x'));
  EXPECT_EQ(f->text().size(), TextField::kMaxBytes);
}

TEST_F(NativeTest, RemovedFieldHearsNothingMore) {
  struct Screen {
    Log log;
  };
  // The log lives on the heap so that it can be freed before the loop runs. The listener keeps a
  // bare pointer to it, so an event delivered after removeSelf() would write to freed memory; the
  // order remove, free, settle is the point of the test.
  auto screen = std::make_unique<Screen>();
  auto* f = native.newTextField(stage.root(), 400, 300, 480, 80);
  f->listener = [s = screen.get()](const TextFieldEvent& e) { s->log.push_back(e.phase); };
  native.setKeyboardFocus(f);
  native.typeText("12");
  f->removeSelf();  // the screen goes with events still on their way
  screen.reset();
  driver.settle();
  // Removal must also take the keyboard away from the field, which leaves submit() with nothing to
  // act on.
  EXPECT_FALSE(native.wantsKeyboard());
  EXPECT_FALSE(native.submit());
}

TEST_F(NativeTest, OnlyHttpAndHttpsOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/store/app", true}, {"http://example.com", true},   {"HTTPS://Example.com/x", true},
      {"ftp://example.com/f", false},           {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
      {"tel:123", false},                        {"", false},                    {"http://", false},
      {"https://a b.com", false},                {"https://a.com/\n", false},    {"httpx://a.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(native.openURL(c.url), c.opens) << c.url;
  // Accepted addresses are recorded as they were given, capitals included; refused ones leave no
  // entry.
  EXPECT_EQ(native.openedUrls(), (std::vector<std::string>{"https://example.com/store/app", "http://example.com",
                                                           "HTTPS://Example.com/x"}));
  // Printed headless as in the window, since nothing is really opened.
  for (const auto& url : native.openedUrls()) EXPECT_TRUE(console.contains("openURL\t" + url)) << url;
}

TEST_F(NativeTest, VersionSmsStatusBarAndQuitting) {
  EXPECT_EQ(native.appVersion(), "2.3.4");
  native.composeSms("my code 12345678");
  EXPECT_EQ(native.smsBodies(), (std::vector<std::string>{"my code 12345678"}));
  native.setStatusBarHidden(true);
  EXPECT_TRUE(native.statusBarHidden());
  Log events;
  auto sub = bus.listen("system", [&](const Json& e) { events.push_back(jget::str(e, "type").value_or("")); });
  // Neither the event nor the quit request happens inside the call; both need the loop to run, so
  // listeners still hear applicationExit.
  native.requestExit();
  EXPECT_FALSE(stage.quitRequested());
  driver.settle();
  EXPECT_EQ(events, (Log{"applicationExit"}));
  EXPECT_TRUE(stage.quitRequested());
}

TEST_F(NativeTest, ScriptStepsTypeSubmitAndAnswer) {
  auto* f = native.newTextField(stage.root(), 400, 300, 480, 80);
  Log log;
  f->listener = [&](const TextFieldEvent& e) { log.push_back(e.phase + " " + e.text); };
  int answered = 0;
  native.showAlert("t", "m", {"a", "b"}, [&](const AlertEvent& e) { answered = e.index; });
  ScriptRunner runner(driver, console);
  addNativeSteps(runner, native);
  // The result counts failed lines: "alert 1" finds the only alert already answered by "alert 2",
  // and "alert x" has no number. The steps after a failed one still run. Nothing here focuses the
  // field, yet "began" is expected, so the steps must give it the keyboard themselves.
  EXPECT_EQ(runner.run("alert 2\ntype AB CD\nsubmit\nalert 1\nalert x\n"), 2);
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(log, (Log{"began ", "editing AB CD", "submitted AB CD"}));
  EXPECT_TRUE(console.contains("script line 4: alert 1: no alert is open"));
}

// ---- Local notifications

struct NotificationsTest : StageFixture {
  Console console{false};
  Log seen;
  // Declared after seen, so it is destroyed before the list its callback writes to.
  EventBus::Subscription sub = bus.listen("notification", [this](const Json& e) {
    seen.push_back(jget::str(e, "type").value_or("") + " " + jget::str(e, "alert").value_or("") + " " +
                   dumpJson(e.value("custom", Json())));
  });
  // Only the alert text varies, so it is what tells the notifications apart in seen.
  LocalNotification note(std::string alert) {
    LocalNotification n;
    n.alert = std::move(alert);
    n.badge = 0;
    n.sound = "res/sounds/Magic Wand 2.mp3";
    n.custom = {{"type", "local_clue_solution"}};
    return n;
  }
};

TEST_F(NotificationsTest, ScheduledOnesSurviveARestartAndArriveWhenDue) {
  {
    Notifications first(loop, files, bus, console);
    first.start();
    // Delays are in seconds while driver.advance takes milliseconds. An id of 0 would mean that
    // nothing was scheduled.
    EXPECT_NE(first.schedule(3600, note("in an hour")), 0u);
    EXPECT_NE(first.schedule(60, note("in a minute")), 0u);
  }  // the game ends
  Notifications again(loop, files, bus, console);
  again.start();
  ASSERT_EQ(again.pending().size(), 2u);
  // 59 seconds must bring nothing and the sixtieth the first notification, so it comes neither
  // early nor late.
  driver.advance(59'000);
  EXPECT_TRUE(seen.empty());
  driver.advance(1'000);
  EXPECT_EQ(seen, (Log{R"(local in a minute {"type":"local_clue_solution"})"}));
  EXPECT_EQ(again.pending().size(), 1u);
  // Delivered ones leave the file too.
  Notifications third(loop, files, bus, console);
  third.start();
  EXPECT_EQ(third.pending().size(), 1u);
  // third and again each hold the hour-long notification in memory, so both must cancel; either
  // one left armed would deliver it during the hour that follows.
  third.cancelAll();
  again.cancelAll();
  driver.advance(3'600'000);
  EXPECT_EQ(seen.size(), 1u);
  // A fresh start reads the file, which shows that cancelling reached it too.
  Notifications fourth(loop, files, bus, console);
  fourth.start();
  EXPECT_TRUE(fourth.pending().empty());
}

TEST_F(NotificationsTest, DueWhileAwayIsDroppedAndABadFileStartsEmpty) {
  {
    Notifications n(loop, files, bus, console);
    n.start();
    n.schedule(10, note("soon"));
    n.schedule(1000, note("later"));
  }
  // Due times follow the wall clock. 100 seconds on, "soon" is 90 seconds overdue and is dropped
  // at start, while "later" has 900 seconds left.
  loop.setWallSeconds(loop.wallSeconds() + 100);  // the game was closed meanwhile
  Notifications n(loop, files, bus, console);
  n.start();
  ASSERT_EQ(n.pending().size(), 1u);
  EXPECT_EQ(n.pending()[0].n.alert, "later");
  // One second gives an overdue notification the chance to arrive, and is far too short for
  // "later".
  driver.advance(1000);
  EXPECT_TRUE(seen.empty());

  // The JSON is valid but no entry is usable: an id that is text, a bare number, and a due time of
  // 1e300. They are skipped without a failure.
  ASSERT_TRUE(files.writeDoc(Notifications::kFileName, R"({"pending": [{"id": "x"}, 5, {"id": 3, "due": 1e300}]})"));
  Notifications bad(loop, files, bus, console);
  bad.start();
  EXPECT_TRUE(bad.pending().empty());
  ASSERT_TRUE(files.writeDoc(Notifications::kFileName, "not json"));
  // start() is called again on the same object, now with a file that cannot be parsed at all.
  bad.start();
  EXPECT_TRUE(bad.pending().empty());
  EXPECT_TRUE(console.contains("notifications: unreadable\tlocal_notifications.json\t- starting empty"));
}

TEST_F(NotificationsTest, PushRegistrationAndRemoteAndLaunchNotifications) {
  Notifications n(loop, files, bus, console);
  n.start();
  Json last;
  auto s = bus.listen("notification", [&](const Json& e) { last = e; });
  n.registerForPush();
  n.schedule(5, note("x"));  // rearming must not lose the registration's answer
  // The notification due in 5 seconds does not arrive here, so last still holds the registration's
  // answer.
  driver.settle();
  EXPECT_EQ(jget::str(last, "type"), "remoteRegistration");
  EXPECT_FALSE(jget::str(last, "token").value_or("").empty());
  // This event is checked without a settle(), so deliverRemote must publish it before it returns.
  n.deliverRemote({{"type", "new release"}, {"releaseNumber", 13}});
  EXPECT_EQ(jget::str(last, "type"), "remote");
  EXPECT_EQ(last["custom"]["releaseNumber"], 13);

  struct Case {
    const char* text;
    bool ok;
  };
  // The type must be local or remote and the top level an object. A custom value that is not an
  // object does not spoil the rest: "oops" is accepted, but must not come through as text.
  const Case cases[] = {{R"({"type":"local","custom":{"type":"local_clue_solution"}})", true},
                        {R"({"type":"remote","custom":{"type":"new release","releaseNumber":"13"}})", true},
                        {R"({"type":"remote","custom":"oops"})", true},
                        {R"({"type":"push"})", false},
                        {R"(["local"])", false},
                        {"{", false}};
  for (const auto& c : cases) {
    auto got = parseLaunchNotification(c.text);
    EXPECT_EQ(got.event.has_value(), c.ok) << c.text;
    if (got.event) {
      EXPECT_EQ(jget::str(*got.event, "name"), "notification");
      EXPECT_TRUE(!got.event->contains("custom") || (*got.event)["custom"].is_object()) << c.text;
    } else {
      // A refusal must give its reason.
      EXPECT_FALSE(got.error.empty());
    }
  }
}

}  // namespace display_test
