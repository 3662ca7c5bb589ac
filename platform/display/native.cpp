/*
 * Draws alerts and text fields into the stage's display tree and turns taps, typed text and script
 * steps into events for their callbacks. Opening, answering or typing changes state at once, while
 * completions and field events are queued with a zero delay and run from the loop. Alerts live on
 * one layer that is raised whenever an alert opens, and text fields live in their caller's group
 * and are held here only weakly. URL opening and SMS are just recorded and printed. The script
 * steps at the end call the same public methods and then run the loop, so callbacks have fired
 * before the next step.
 */
#include "platform/display/native.hpp"

#include <algorithm>
#include <cctype>

#include "platform/display/script.hpp"

namespace plat {
namespace {

// Drops control characters (line breaks included) and whatever would pass the byte cap; never
// cuts a UTF-8 sequence in two.
std::string cleanInput(std::string_view in, std::size_t room) {
  // The result is a prefix of the input, less its control characters. With room 3, the input "a"
  // followed by a three-byte character gives "a", since 1 + 3 exceeds 3.
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The top bits of the lead byte give the sequence length: 0xD9 >> 5 is 6, so two bytes. A
    // stray continuation byte matches no pattern and gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > in.size()) break;  // broken UTF-8: stop there
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) ok = false;
    if (!ok) break;
    bool control = len == 1 && (c < 0x20 || c == 0x7F);
    if (!control) {
      // Stops instead of skipping, so a shorter character further on can't slip in after a gap.
      if (out.size() + len > room) break;
      out.append(in.substr(i, len));
    }
    i += len;
  }
  return out;
}

Color kPanel{0.96, 0.96, 0.96, 1};
Color kInk{0.1, 0.1, 0.12, 1};

}  // namespace

// ---- TextField

TextField::TextField(Stage& stage, Native& native, double width, double height)
    : Widget(stage), native_(&native) {
  box_ = add<Rect>(width, height, 6);
  box_->setFillColor({1, 1, 1, 1});
  box_->setStrokeColor({0.4, 0.4, 0.45, 1});
  box_->setStrokeWidth(2);
  shown_ = add<Text>("", "Aljazeera", height * 0.5, 0, Align::Center);
  shown_->setColor(kInk);
  caret_ = add<Rect>(3, height * 0.6);
  caret_->setFillColor({0.1, 0.3, 0.9, 1});
  caret_->setVisible(false);
  addTapListener([this](const TouchEvent&) {
    native_->setKeyboardFocus(this);
    return true;
  });
  addTouchListener([](const TouchEvent&) { return true; });
}

TextField::~TextField() = default;

// Focus is kept in Native alone, so a field has no flag of its own that could disagree with it.
bool TextField::focused() const { return native_->keyboardFocus() == this; }

void TextField::setText(std::string text) {
  text_ = cleanInput(text, kMaxBytes);
  redraw();
}

void TextField::setPlaceholder(std::string text) {
  placeholder_ = std::move(text);
  redraw();
}

// Must run after each change of text, placeholder or focus, as nothing else updates the drawn
// parts.
void TextField::redraw() {
  bool empty = text_.empty();
  shown_->setText(empty ? placeholder_ : text_);
  shown_->setColor(empty ? Color{0.5, 0.5, 0.55, 1} : kInk);
  bool f = focused();
  caret_->setVisible(f);
  // Measured after setText above, so it is the width of the new text. The text is centred, so its
  // right end lies at w / 2: in a box 300 wide, text 100 wide puts the caret at 54, and long text
  // stops it at 146.
  double w = empty ? 0 : shown_->measuredWidth();
  caret_->setX(std::min(w / 2 + 4, box_->width() / 2 - 4));
}

// ---- Native

struct Native::AlertView {
  std::shared_ptr<Group> group;
};

Native::Native(Stage& stage, Console& console, const BuildConfig& config)
    : stage_(&stage),
      console_(&console),
      version_(config.get("appVersion")),
      timers_(stage.loop()),
      layer_(std::make_shared<Group>()) {
  layer_->setName("native");
  stage.root().insert(layer_);
}

Native::~Native() {
  // Queued callbacks may hold this object's pointer, so they are dropped before the members go.
  // Completions and field events not yet delivered are lost with them.
  timers_.cancelAll();
  layer_->removeSelf();
}

// The layer is already a child of the root; inserting it again brings it above objects added
// since.
void Native::raise() { stage_->root().insert(layer_.get()); }

// ---- Alerts

AlertId Native::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                          std::function<void(const AlertEvent&)> onComplete) {
  // Ids start at 1 and are not reused, so a late cancelAlert with an old id can't hit a newer
  // alert.
  AlertId id = nextAlert_++;
  alerts_.push_back(OpenAlert{id, title, message, buttons});

  double W = stage_->contentWidth(), H = stage_->contentHeight();
  auto g = std::make_shared<Group>();
  g->setName("alert");
  layer_->insert(g);
  raise();
  // Covers the whole content area, and its listeners report every touch as handled, which keeps
  // input from what lies under the alert.
  auto* dim = g->add<Rect>(W, H);
  dim->setPosition(W / 2, H / 2);
  dim->setFillColor({0, 0, 0, 0.45});
  dim->addTouchListener([](const TouchEvent&) { return true; });
  dim->addTapListener([](const TouchEvent&) { return true; });

  const double pw = 640;
  // Both texts are made before the panel because its height depends on theirs, but inserted after
  // it so that they draw on top.
  auto titleObj = std::make_shared<Text>(title, "Aljazeera", 40, pw - 40);
  auto msgObj = std::make_shared<Text>(message, "Aljazeera", 32, pw - 40);
  double th = title.empty() ? 0 : titleObj->measuredHeight();
  double mh = message.empty() ? 0 : msgObj->measuredHeight();
  // With a title 50 high, a message 40 high and buttons: 40 + 50 + 20 + 40 + 40 + 100 = 290.
  // Without the title its gap goes too, giving 220.
  double ph = 40 + th + (th > 0 ? 20 : 0) + mh + 40 + (buttons.empty() ? 0 : 100);
  auto* panel = g->add<Rect>(pw, ph, 16);
  panel->setPosition(W / 2, H / 2);
  panel->setFillColor(kPanel);
  double top = H / 2 - ph / 2 + 40;
  if (th > 0) {
    titleObj->setColor(kInk);
    titleObj->setAnchor(0.5, 0);
    titleObj->setPosition(W / 2, top);
    g->insert(titleObj);
    top += th + 20;
  }
  if (mh > 0) {
    msgObj->setColor({0.25, 0.25, 0.3, 1});
    msgObj->setAnchor(0.5, 0);
    msgObj->setPosition(W / 2, top);
    g->insert(msgObj);
  }
  if (!buttons.empty()) {
    double n = static_cast<double>(buttons.size());
    // Two buttons get (640 - 40 - 10) / 2 = 295 each, with centres 152.5 right and 152.5 left of
    // the middle.
    double bw = (pw - 40 - 10 * (n - 1)) / n;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      ButtonOptions o;
      o.id = "alertButton" + std::to_string(i + 1);
      o.width = bw;
      o.height = 76;
      o.label = buttons[i];
      o.fontSize = 32;
      o.fillDefault = {0.2, 0.45, 0.8, 1};
      o.fillOver = {0.2, 0.45, 0.8, 0.5};
      auto* b = g->add<Button>(*stage_, o);
      // Right to left, as on a phone set to Arabic: the first button at the right.
      b->setPosition(W / 2 + pw / 2 - 20 - bw / 2 - static_cast<double>(i) * (bw + 10), H / 2 + ph / 2 - 60);
      int index = static_cast<int>(i) + 1;
      b->onRelease = [this, id, index](Button&, const TouchEvent&) {
        // Looks the alert up by id because its position shifts when an earlier one closes. If the
        // alert is already closed, nothing matches and the release does nothing.
        for (std::size_t p = 0; p < alerts_.size(); ++p)
          if (alerts_[p].id == id) return closeAlert(p, AlertEvent{"clicked", index});
      };
    }
  }
  // views_ runs parallel to alerts_: the same position means the same alert, so both must be added
  // to and erased from together.
  views_.push_back(std::make_shared<AlertView>(AlertView{g}));
  if (onComplete) {
    auto holder = std::make_shared<std::function<void(const AlertEvent&)>>(std::move(onComplete));
    completions_[id] = holder;
  }
  console_->print("native.showAlert", title, message, Json(buttons));
  stage_->setDirty();
  return id;
}

// Expects a valid position. The completion leaves the map before it is queued, so it runs at most
// once, and by then the alert is gone from the lists, so the callback may open another.
void Native::closeAlert(std::size_t pos, AlertEvent ev) {
  AlertId id = alerts_[pos].id;
  alerts_.erase(alerts_.begin() + static_cast<std::ptrdiff_t>(pos));
  auto view = views_[pos];
  views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(pos));
  view->group->removeSelf();
  auto it = completions_.find(id);
  if (it == completions_.end()) return;
  auto fn = it->second;
  completions_.erase(it);
  timers_.after(0, [fn, ev] { (*fn)(ev); });
}

bool Native::cancelAlert(AlertId id) {
  for (std::size_t p = 0; p < alerts_.size(); ++p)
    if (alerts_[p].id == id) {
      closeAlert(p, AlertEvent{"cancelled", 0});
      return true;
    }
  return false;
}

bool Native::answerAlert(int index) {
  if (alerts_.empty()) return false;
  std::size_t top = alerts_.size() - 1;
  if (index == 0) {
    closeAlert(top, AlertEvent{"cancelled", 0});
    return true;
  }
  // With two buttons, index 3 returns false and the alert stays open.
  if (index < 0 || index > static_cast<int>(alerts_[top].buttons.size())) return false;
  closeAlert(top, AlertEvent{"clicked", index});
  return true;
}

bool Native::handleBackKey() {
  if (alerts_.empty()) return false;
  closeAlert(alerts_.size() - 1, AlertEvent{"cancelled", 0});
  return true;
}

// ---- Text field

TextField* Native::newTextField(Group& parent, double x, double y, double width, double height) {
  auto* f = parent.add<TextField>(*stage_, *this, width, height);
  f->setPosition(x, y);
  // Forgets fields that are destroyed or removed, so the list doesn't grow with each screen that
  // makes one. The rest keep their creation order, which lastField relies on.
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                               [](const auto& w) {
                                 auto s = w.lock();
                                 return !s || s->removed();
                               }),
                fields_.end());
  fields_.push_back(f->weak_from_this());
  return f;
}

TextField* Native::keyboardFocus() const {
  // A removed field counts as having no focus even while something still owns it. The cast holds
  // because focus_ is only ever set from a TextField.
  auto s = focus_.lock();
  if (!s || s->removed()) return nullptr;
  return static_cast<TextField*>(s.get());
}

TextField* Native::lastField() const {
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
    auto s = it->lock();
    if (s && !s->removed()) return static_cast<TextField*>(s.get());
  }
  return nullptr;
}

void Native::setKeyboardFocus(TextField* field) {
  TextField* old = keyboardFocus();
  if (old == field) return;
  // Set before the redraws, since redraw asks focused() whether to show the caret.
  focus_ = field ? field->weak_from_this() : std::weak_ptr<DisplayObject>{};
  if (old) {
    old->redraw();
    fieldEvent(*old, TextFieldEvent{"ended", old->text(), "", "", 0});
  }
  if (field) {
    field->redraw();
    fieldEvent(*field, TextFieldEvent{"began", field->text(), "", "", 0});
  }
}

void Native::fieldEvent(TextField& f, TextFieldEvent ev) {
  // Held weakly so that a queued event doesn't keep the field alive. The event carries the text as
  // it was when queued, whatever is typed before delivery.
  std::weak_ptr<DisplayObject> weak = f.weak_from_this();
  timers_.after(0, [weak, ev = std::move(ev)] {
    auto s = weak.lock();
    if (!s || s->removed()) return;
    auto& field = static_cast<TextField&>(*s);
    // Calls a copy, so the listener may replace itself while it runs.
    if (auto cb = field.listener) cb(ev);
  });
}

bool Native::typeText(std::string_view utf8) {
  TextField* f = keyboardFocus();
  if (!f) return false;
  // The min keeps the unsigned subtraction from wrapping below zero. A field holding 1020 bytes
  // has room for 4 more, such as two two-byte letters.
  std::string add = cleanInput(utf8, TextField::kMaxBytes - std::min(TextField::kMaxBytes, f->text_.size()));
  // True although nothing was added: a field had the keyboard, and no "editing" event is due.
  if (add.empty()) return true;
  std::string old = f->text_;
  f->text_ += add;
  f->redraw();
  fieldEvent(*f, TextFieldEvent{"editing", f->text_, old, add, 0});
  return true;
}

bool Native::backspace() {
  TextField* f = keyboardFocus();
  if (!f) return false;
  if (f->text_.empty()) return true;
  std::string old = f->text_;
  // Steps back over continuation bytes to the lead byte, so a whole code point goes. For the bytes
  // 61 D8 B9, cut moves from 2 to 1 and "a" remains.
  std::size_t cut = f->text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(f->text_[cut]) & 0xC0) == 0x80) --cut;
  f->text_.erase(cut);
  f->redraw();
  fieldEvent(*f, TextFieldEvent{"editing", f->text_, old, "", 1});
  return true;
}

bool Native::submit() {
  TextField* f = keyboardFocus();
  if (!f) return false;
  fieldEvent(*f, TextFieldEvent{"submitted", f->text_, "", "", 0});
  return true;
}

// ---- Other facilities

bool Native::openURL(const std::string& url) {
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string head = lower(url.substr(0, 8));
  bool scheme = head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
  bool clean = url.size() <= kMaxUrlBytes &&
               std::none_of(url.begin(), url.end(), [](char c) {
                 auto u = static_cast<unsigned char>(c);
                 return u <= 0x20 || u == 0x7F;
               });
  std::size_t start = head.rfind("https://", 0) == 0 ? 8 : 7;
  if (!scheme || !clean || url.size() <= start) {
    console_->print("openURL refused (only http and https addresses open):", clean ? url : std::string("<unprintable>"));
    return false;
  }
  urls_.push_back(url);
  console_->print("openURL", url);
  return true;
}

void Native::composeSms(const std::string& body) {
  sms_.push_back(body);
  console_->print("native.composeSms", body);
}

void Native::requestExit() {
  if (exitRequested_) return;
  exitRequested_ = true;
  // Deferred so that the caller finishes first. The Exit event goes out before the quit request,
  // and the flag above makes repeated calls harmless.
  timers_.after(0, [this] {
    stage_->appEvent(AppEvent::Exit);
    stage_->requestQuit();
  });
}

// ---- Script steps

void addNativeSteps(ScriptRunner& runner, Native& native) {
  using Args = ScriptRunner::Args;
  runner.addStep("type", [&native](const Args& a) -> std::optional<std::string> {
    if (a.empty()) return "usage: type WORDS...";
    // Focusing here queues "began" ahead of the "editing" event from the typing below.
    if (!native.keyboardFocus()) {
      TextField* f = native.lastField();
      if (!f) return "no text field";
      native.setKeyboardFocus(f);
    }
    std::string text = a[0];
    for (std::size_t i = 1; i < a.size(); ++i) text += " " + a[i];
    native.typeText(text);
    native.stage().loop().runReady();
    return std::nullopt;
  });
  runner.addStep("submit", [&native](const Args& a) -> std::optional<std::string> {
    if (!a.empty()) return "usage: submit";
    if (!native.submit()) return "no text field has the keyboard";
    native.stage().loop().runReady();
    return std::nullopt;
  });
  runner.addStep("alert", [&native](const Args& a) -> std::optional<std::string> {
    if (a.size() != 1) return "usage: alert N | alert cancel";
    int index = 0;
    if (a[0] != "cancel") {
      auto n = ScriptRunner::number(a[0]);
      // Button numbers must be whole: 2.5 truncates to 2, differs, and gives the usage message.
      // Index 0 is reached only through "cancel".
      if (!n || *n < 1 || *n != static_cast<int>(*n)) return "usage: alert N | alert cancel";
      index = static_cast<int>(*n);
    }
    if (native.alerts().empty()) return "no alert is open";
    if (!native.answerAlert(index)) return "the alert has no button " + a[0];
    native.stage().loop().runReady();
    return std::nullopt;
  });
}

}  // namespace plat
