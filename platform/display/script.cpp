/*
 * Runs plain-text scripts against the headless driver. The constructor fills a table of named
 * steps; run() splits each line into words, looks up the first and passes the others to that step.
 * A step answers with an error text or nothing, and errors are printed and counted without
 * stopping the script. Only a quit request from the app ends a run early.
 */
#include "platform/display/script.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/base/files.hpp"

namespace plat {

// Accepts a text only when all of it is one finite number: "1e3" gives 1000, while "12px", "+5"
// and the empty string give nothing. The isfinite test is needed because from_chars also reads
// "inf" and "nan".
std::optional<double> ScriptRunner::number(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {
// The text an object shows: its own, or its first text inside (a key's syllable, a button's label).
std::string firstText(const DisplayObject& o) {
  // Searches depth first in child order and passes over empty texts.
  if (auto* t = dynamic_cast<const Text*>(&o)) return t->text();
  if (auto* g = dynamic_cast<const Group*>(&o))
    for (const auto& c : g->children())
      if (auto s = firstText(*c); !s.empty()) return s;
  return {};
}
}  // namespace

// The steps capture this, so the runner must stay at one address while they are in use.
ScriptRunner::ScriptRunner(HeadlessDriver& driver, Console& console) : driver_(&driver), console_(&console) {
  addStep("wait", [this](const Args& a) -> std::optional<std::string> {
    auto ms = a.size() == 1 ? number(a[0]) : std::nullopt;
    if (!ms || *ms < 0) return "usage: wait MS";
    // The cast drops fractions: 16.9 advances 16 ms.
    driver_->advance(static_cast<std::int64_t>(*ms));
    return std::nullopt;
  });
  addStep("tap", [this](const Args& a) -> std::optional<std::string> {
    // Two numbers are always a position. Other words are joined with single spaces into a name, so
    // "tap Level 3" looks for "Level 3".
    if (a.size() == 2) {
      auto x = number(a[0]), y = number(a[1]);
      if (x && y) {
        driver_->tapAt(*x, *y);
        return std::nullopt;
      }
    }
    if (a.empty()) return "usage: tap X Y | tap NAME";
    std::string name = a[0];
    for (std::size_t i = 1; i < a.size(); ++i) name += " " + a[i];
    if (!driver_->tap(name)) return "no object named " + name;
    return std::nullopt;
  });
  addStep("drag", [this](const Args& a) -> std::optional<std::string> {
    std::vector<double> v;
    for (auto& s : a)
      if (auto n = number(s)) v.push_back(*n);
    // Words that are not numbers are left out of v, so comparing both sizes catches them: "10 20
    // 30 x 100" has five words but four values.
    if (a.size() != 5 || v.size() != 5 || v[4] < 0) return "usage: drag X1 Y1 X2 Y2 MS";
    driver_->drag(v[0], v[1], v[2], v[3], static_cast<std::int64_t>(v[4]));
    return std::nullopt;
  });
  auto noArgs = [this](const char* name, std::function<void()> fn) {
    // Keeps the name as a bare pointer, so callers must pass a string that outlives the step, such
    // as a literal.
    addStep(name, [name, fn](const Args& a) -> std::optional<std::string> {
      if (!a.empty()) return std::string("usage: ") + name;
      fn();
      return std::nullopt;
    });
  };
  noArgs("back", [this] { driver_->back(); });
  // Lists the named objects that `tap NAME` reaches (the topmost of a name, showing or taking hits,
  // with a size) with their centres.
  noArgs("names", [this] {
    // A std::function, because the walk has to call itself by name.
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
      if (!o.name().empty() && driver_->find(o.name()) == &o && !o.contentBounds().empty) {
        Bounds b = o.contentBounds();
        std::ostringstream line;
        line << "name " << o.name() << " " << std::lround((b.xMin + b.xMax) / 2) << " "
             << std::lround((b.yMin + b.yMax) / 2);
        if (auto text = firstText(o); !text.empty()) line << " " << text;
        console_->print(line.str());
      }
      if (auto* g = dynamic_cast<const Group*>(&o))
        for (const auto& c : g->children()) walk(*c);
    };
    walk(driver_->stage().root());
  });
  noArgs("suspend", [this] { driver_->appEvent(AppEvent::Suspend); });
  noArgs("resume", [this] { driver_->appEvent(AppEvent::Resume); });
  addStep("screenshot", [this](const Args& a) -> std::optional<std::string> {
    if (a.size() != 1) return "usage: screenshot PATH";
    std::filesystem::path path = a[0];
    // An absolute path is used as it stands, and the folder notice is printed once per runner.
    if (path.is_relative() && !shotDir_.empty()) {
      if (!shotDirShown_) console_->print("script: screenshots go to " + shotDir_.string());
      shotDirShown_ = true;
      path = shotDir_ / path;
    }
    if (!driver_->screenshot(path)) return "cannot write " + path.string();
    return std::nullopt;
  });
}

void ScriptRunner::addStep(const std::string& name, Step step) { steps_[name] = std::move(step); }

int ScriptRunner::run(std::string_view script) {
  int failed = 0;
  std::istringstream in{std::string(script)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so reported numbers match the script text.
    ++lineNo;
    // Removes the carriage return that CRLF line ends leave behind, which would otherwise show up
    // in messages.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    Args args;
    for (std::string w; words >> w;) args.push_back(w);
    auto it = steps_.find(cmd);
    std::optional<std::string> err;
    if (it == steps_.end()) err = "unknown step " + cmd;
    else err = it->second(args);
    if (err) {
      ++failed;
      console_->print("script line " + std::to_string(lineNo) + ": " + line + ": " + *err);
    }
    // Checked after failed steps as well; the lines skipped by quitting do not count as failures.
    if (driver_->stage().quitRequested()) {
      console_->print("script: the app quit at line " + std::to_string(lineNo) + "; later steps are not run");
      break;
    }
  }
  return failed;
}

int ScriptRunner::runFile(const std::string& path) {
  auto text = Files::readFile(path);
  if (!text) {
    console_->print("script: cannot read " + path);
    return 1;
  }
  return run(*text);
}

}  // namespace plat
