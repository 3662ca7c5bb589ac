/*
 * Builds the gift screen and exchanges gift codes with the server. create reads the player's code
 * before createUI lays out the screen, because the layout shows it. Each showing then runs
 * registerMyCode, whose stored status decides what the status line says. An edit of the field goes
 * from textListener to sendFriendCode, which checks the text on the device before asking the
 * server. Server callbacks hold the context and the scene instance rather than the screen itself,
 * since they may outlive it.
 */
#include "scenes/scene_referal.hpp"

#include <algorithm>
#include <utility>

#include "core/model/look.hpp"
#include "scenes/referal_protocol.hpp"
#include "scenes/screen_header.hpp"

namespace scenes {
namespace {

using core::app_settings;

const char* const kOk = "حسنا";
// Closing line of two refusals: a code of the wrong length and an obvious guess.
const char* const kGetACode = "إحصل على رقم من جهاز قريبك أو صديقك";

// Positions below the screen's top, in order.
constexpr double kIntroY = 200, kCodeStep = 150, kStatusStep = 150, kSmsStep = 120, kLineStep = 110,
                 kPromptStep = 150, kFieldStep = 200;
constexpr double kFieldHeight = 80, kBottomMargin = 40;

}  // namespace

// Any stored status other than "ready" or "claimed", including one not set yet, gives the first
// text, which asks for an internet connection.
std::string scene_referal::getStatusMsg() const {
  const std::string status = ctx_.settings.getString(app_settings::myReferalCodeStatus);
  const char* text = "لأستعماله تأكد من إتصالك بالإنترنت";
  if (status == "ready") text = "إضغط هنا لإرسال الهدية لصديق";
  if (status == "claimed") text = "تم إستعمال الهدية من قبل";
  return std::string("( ") + text + " )";
}

void scene_referal::create(const plat::SceneEvent&) {
  plat::Stage& st = stage();
  addScreenBackground(st, view());
  referalCode_ = referal::getMyReferalCode(ctx_.settings);
  createUI();
}

void scene_referal::createUI() {
  plat::Stage& st = stage();
  const double W = st.contentWidth(), H = st.contentHeight();

  // The content hangs from the top; a screen too short for it (a tablet) gets it scaled to fit.
  content_ = view().add<plat::Group>();
  // The origin is the top middle of the screen, so children are centred on x = 0 and scaling keeps
  // the top edge in place.
  content_->setPosition(W / 2, 0);
  // The same steps that y takes below, summed beforehand because the scale needs the field's
  // position; a new step must be added in both places. The sum is 1080, so the content needs 1160
  // with half the field and the margin: a height of 1160 or more gives scale 1, a height of 1044
  // gives 0.9.
  const double fieldY = kIntroY + kCodeStep + kStatusStep + kSmsStep + kLineStep + kPromptStep + kFieldStep;
  const double fit = std::min(1.0, H / (fieldY + kFieldHeight / 2 + kBottomMargin));
  content_->setScale(fit, fit);

  double y = kIntroY;
  auto* intro = content_->add<plat::Text>("تستطيع إرسال هدية لصديقك، بدون أن تخسر أنت نقاط.", "Aljazeera", 40, 0.9 * W,
                                          plat::Align::Center);
  intro->setName("referalIntro");
  intro->setY(y);

  y += kCodeStep;
  code_ = content_->add<plat::Text>(referalCode_, "AGOOGLE", 75);
  code_->setName("referalCode");
  code_->setY(y);
  // sendMyCode makes the code visible.
  code_->setVisible(false);
  code_->addTapListener([this](const plat::TouchEvent&) {
    sendMyCode();
    return true;
  });

  y += kStatusStep;
  // One line, shrunk when too long, so that it stays clear of the icon below.
  status_ = content_->add<plat::Text>(getStatusMsg(), "Aljazeera", 40);
  status_->setName("referalStatus");
  // Must be set before udpateUserMsg runs: with its initial 0, any text would be scaled down to
  // nothing.
  statusRoom_ = 0.9 * W;
  udpateUserMsg();
  status_->setY(y);
  status_->addTapListener([this](const plat::TouchEvent&) {
    sendMyCode();
    return true;
  });

  y += kSmsStep;
  auto* sms = st.newImage(*content_, "res/sms.png", 128, 128);
  sms->setName("referalSms");
  sms->setY(y);
  sms->addTapListener([this](const plat::TouchEvent&) {
    sendMyCode();
    return true;
  });

  y += kLineStep;
  auto* line = content_->add<plat::Rect>(0.6 * W, 3);
  line->setY(y);
  line->setAlpha(0.5);

  y += kPromptStep;
  auto* prompt = content_->add<plat::Text>("وعندما تتلقى هدية من صديق أدخل رقمها هنا", "Aljazeera", 42, 0.85 * W,
                                           plat::Align::Center);
  prompt->setName("referalPrompt");
  prompt->setY(y);

  y += kFieldStep;
  // The field belongs to content_, so its y is in the group's coordinates and textListener can
  // lift it together with the rest.
  field_ = ctx_.native.newTextField(*content_, 0, y, 0.6 * W, kFieldHeight);
  field_->setName("referalField");
  field_->setAlpha(0.7);
  field_->listener = [this](const plat::TextFieldEvent& e) { textListener(e); };

  // The header above the content, so lifted content passes under it.
  auto* header = view().add<plat::Group>();
  header->setName("referalHeader");
  const double headerY = 0.035 * H + 10;
  header->setPosition(W / 2, headerY);
  // On a tall screen the bar leaves a gap above it; a band of the background closes it, so lifted
  // content never shows there.
  auto* band = header->add<plat::Rect>(W, headerY);
  // The band is headerY high and centred half of that above the group's origin, so it reaches from
  // the screen's top to the middle of the bar. With a height of 1000, headerY is 45 and the band
  // covers 0 to 45.
  band->setY(-headerY / 2);
  band->setFillColor(core::toColor(core::Theme::colorPuzzleSceneBG));
  st.newImage(*header, "res/header1.png", W, W * 112.0 / 800.0);
  auto* title = header->add<plat::Text>("هدية", "AGOOGLE", 50);
  title->setName("referalTitle");
  title->setAlpha(0.8);
  title->setY(-10);
  createBackButton(*header, W / 2 - 50, 0);
}

// Taps go to an unseen square about twice as wide as the icon. It has to be made hit-testable
// explicitly because it is invisible.
void scene_referal::createBackButton(plat::Group& group, double x, double y) {
  auto* img = stage().newImage(group, "res/bb.png", 70, 70);
  img->setPosition(x, y);
  auto* square = group.add<plat::Rect>(150, 150);
  square->setName("referalBack");
  square->setPosition(x, y);
  square->setVisible(false);
  square->setHitTestable(true);
  square->addTapListener([this](const plat::TouchEvent&) {
    manager().gotoScene("scene_mm", {plat::SceneEffect::SlideLeft, 300, {}});
    return true;
  });
}

// Sets the text first, then derives the scale from its unscaled width: with a room of 648, a text
// 810 wide gets 0.8, and one that fits gets 1.
void scene_referal::udpateUserMsg() {
  if (!status_) return;
  status_->setText(getStatusMsg());
  const double natural = status_->measuredWidth();
  const double k = natural > statusRoom_ && natural > 0 ? statusRoom_ / natural : 1.0;
  status_->setScale(k, k);
}

// "claimed" is final and asks nothing. "ready" asks whether a friend has used the code meanwhile.
// Any other status, such as none on a first visit, registers the code.
void scene_referal::registerMyCode() {
  const std::string status = ctx_.settings.getString(app_settings::myReferalCodeStatus);
  if (status == "claimed") return;
  AppContext& ctx = ctx_;
  const plat::SceneInstance inst = instance();
  // Stores whatever the answer carries; the line only while this screen is the one shown.
  auto store = [&ctx, inst](const std::string& value) {
    ctx.settings.set(app_settings::myReferalCodeStatus, value);
    if (auto* s = dynamic_cast<scene_referal*>(ctx.scenes.find(inst)); s && ctx.scenes.currentScene() == s)
      s->udpateUserMsg();
  };
  if (status == "ready") {
    referal::request(ctx_, "RefCodeStatus", referalCode_, [store](const std::string& answer) {
      // Any other answer leaves the stored status alone, so the next showing asks again.
      if (answer == "ready" || answer == "claimed") store(answer);
    });
  } else {
    referal::request(ctx_, "NewReferalCode", referalCode_, [store](const std::string& answer) {
      // "already registered" counts as success: if the answer to an earlier registration was lost,
      // the status still reaches "ready" here.
      if (answer == "success" || answer == "Fail | already registered") store("ready");
    });
  }
}

// Shared by the taps on the code, the status line and the SMS icon. The code is revealed whether
// or not the player goes on to send the message.
void scene_referal::sendMyCode() {
  const std::string text = "أدخل هذا الرقم\n" + referalCode_ + "\nللحصول على نقاط في لعبة كثظب العرب:\n " +
                           ctx_.config.get("shortLinkBase") + app_settings::appCodeName;
  if (code_) code_->setVisible(true);
  if (ctx_.device.isiOS)
    ctx_.native.composeSms(text);
  else
    ctx_.share.systemSharePanel(text);
  ctx_.analytics.reportOnce("tapped send referalCode");
}

void scene_referal::textListener(const plat::TextFieldEvent& e) {
  if (e.phase == "began") {
    // The flag keeps a second "began" from lifting the content twice; the end events lower it only
    // if it was lifted.
    if (!textMovedUp_) content_->setY(content_->y() - kLift);
    textMovedUp_ = true;
    sentFriendCode_ = false;
  } else if (e.phase == "ended" || e.phase == "submitted") {
    // Giving up the focus may itself bring another end event; the two flags below make a repeat
    // harmless.
    if (ctx_.native.keyboardFocus() == field_) ctx_.native.setKeyboardFocus(nullptr);
    if (textMovedUp_) {
      content_->setY(content_->y() + kLift);
      textMovedUp_ = false;
    }
    // One claim per edit, however many end events it brings.
    if (!sentFriendCode_) {
      sentFriendCode_ = true;
      sendFriendCode(e.text);
    }
  }
}

// The alert has a single button, so the event is ignored and onClose runs however the alert ends.
void scene_referal::alert(const std::string& title, const std::string& message, std::function<void()> onClose) {
  ctx_.native.showAlert(title, message, {kOk}, [onClose = std::move(onClose)](const plat::AlertEvent&) {
    if (onClose) onClose();
  });
}

// Looks the screen up by instance, as an alert may be closed after the screen has gone. hide sets
// field_ to null, which is covered as well.
void scene_referal::clearField(AppContext& ctx, plat::SceneInstance inst) {
  if (auto* s = dynamic_cast<scene_referal*>(ctx.scenes.find(inst)); s && s->field_ && !s->field_->removed())
    s->field_->setText("");
}

void scene_referal::sendFriendCode(const std::string& text) {
  // Upper case first, so a code typed in small letters passes the comparisons below.
  const std::string code = referal::upperAscii(text);
  AppContext& ctx = ctx_;
  const plat::SceneInstance inst = instance();
  if (code == referalCode_) {
    alert("تعليمات", "عليك إدخال رقم من أحد أصدقائك وليس رقمك");
    return;
  }
  // An empty field ends up here too, and the message then gives its length as 0.
  if (code.size() != referal::kCodeLength) {
    alert("تعليمات", "الرقم بطول " + std::to_string(referal::kCodeLength) + "\nأدخلت رقم طوله " +
                         std::to_string(code.size()) + "\n" + kGetACode);
    return;
  }
  // These guesses are refused without a request, and the field is emptied once the alert closes.
  if (code == "12345678" || code == "00000000" || code == "11111111") {
    alert("لا تخمن أرقام :)", kGetACode, [&ctx, inst] { clearField(ctx, inst); });
    return;
  }
  // Only the three answers below have an effect; for any other one no alert appears and the coins
  // stay as they are.
  referal::request(ctx_, "ClaimReferalCode", code, [&ctx, inst](const std::string& answer) {
    // Does the work of alert without using the screen, which may be gone when the answer arrives.
    auto ok = [&ctx](const std::string& title, const std::string& message, std::function<void()> onClose = {}) {
      ctx.native.showAlert(title, message, {kOk}, [onClose = std::move(onClose)](const plat::AlertEvent&) {
        if (onClose) onClose();
      });
    };
    if (answer == "success") {
      // The coins go with the total, at once: a lost alert loses nothing.
      const std::int64_t total = ctx.settings.getInt(app_settings::reftotal) + app_settings::referalAward;
      // The running sum of all awards from friends, apart from the coin balance: with 20 stored
      // and an award of 10, the message reports 30.
      ctx.settings.set(app_settings::reftotal, total);
      ctx.coins.update(app_settings::referalAward);
      ok("مبروك",
         "حصلت على " + std::to_string(app_settings::referalAward) + " نقاط جديدة\n" + "حتى الآن جمعت " +
             std::to_string(total) + "  نقطة من أصدقائك\n" + "تستطيع تحميل التطبيق على هاتف قريب والحصول على المزيد",
         [&ctx, inst, total] {
           clearField(ctx, inst);
           ctx.analytics.report("Referal", "Claimed", std::to_string(total));
           ctx.analytics.reportOnce("Claimed referalCode");
         });
    } else if (answer == "Fail | refCode already claimed") {
      ok("الرقم مستخدم", "تستطيع تحميل التطبيق على هاتف قريب والحصول على رقم جديد");
    } else if (answer == "Fail | no such refCode registered") {
      ok("فشلت المحاولة", "تأكد من صديقك أن الرقم صالح للاستعمال");
    }
  });
  ctx_.analytics.reportOnce("Attempt Claim referalCode");
}

// The return target is set before the screen appears; the report and the registration wait until
// it is up.
void scene_referal::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    ctx_.nav().returnTo = "scene_mm";
    return;
  }
  ctx_.analytics.reportOnce("OpenedReferalScene");
  registerMyCode();
}

void scene_referal::hide(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    if (field_) {
      if (ctx_.native.keyboardFocus() == field_) ctx_.native.setKeyboardFocus(nullptr);
      // The native field goes before the screen leaves, and the null pointer tells clearField that
      // there is nothing left to empty.
      field_->removeSelf();
      field_ = nullptr;
    }
    return;
  }
  // Drops the hidden scene, so the next visit runs create again and starts with the code hidden.
  manager().removeHidden();
}

}  // namespace scenes
