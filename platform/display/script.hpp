#pragma once
// Plain-text scripts for the headless driver, one step a line:
//   wait MS | tap X Y | tap NAME | drag X1 Y1 X2 Y2 MS | back | suspend | resume | screenshot PATH
// Blank lines and lines starting with "#" are skipped. More steps can be added by name.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/display/headless.hpp"

namespace plat {

class ScriptRunner {
 public:
  using Args = std::vector<std::string>;
  // Returns an error text when the step failed.
  using Step = std::function<std::optional<std::string>(const Args&)>;

  ScriptRunner(HeadlessDriver& driver, Console& console);
  // A relative `screenshot` path is taken in dir (printed at the first one); empty: as given.
  void setScreenshotDir(std::filesystem::path dir) { shotDir_ = std::move(dir); }

  // Adds a step or replaces one of the same name.
  void addStep(const std::string& name, Step step);
  bool hasStep(const std::string& name) const { return steps_.count(name) != 0; }

  // Runs every line; returns the number of steps that failed (unknown steps count as failed).
  int run(std::string_view script);
  // Reads and runs a file; a file that cannot be read counts as one failure.
  int runFile(const std::string& path);

  static std::optional<double> number(const std::string& s);

 private:
  HeadlessDriver* driver_;
  Console* console_;
  std::map<std::string, Step> steps_;
  std::filesystem::path shotDir_;
  bool shotDirShown_ = false;
};

}  // namespace plat
