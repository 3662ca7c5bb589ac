#pragma once
// The development console. Every line is kept in memory (tests read them) and, unless muted, echoed
// to standard output.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/json.hpp"

namespace plat {

// Text of one value as a console line shows it: numbers in their shortest form (3, 0.25),
// booleans as true/false, JSON values compact.
std::string consoleText(std::string_view s);
std::string consoleText(const char* s);
std::string consoleText(const std::string& s);
std::string consoleText(bool b);
std::string consoleText(int v);
std::string consoleText(long v);
std::string consoleText(long long v);
std::string consoleText(unsigned v);
std::string consoleText(unsigned long v);
std::string consoleText(unsigned long long v);
std::string consoleText(double v);
std::string consoleText(const Json& v);

class Console {
 public:
  explicit Console(bool echo = true) : echo_(echo) {}

  void line(std::string_view text);

  // Values of one print, joined by one tab.
  template <class... A>
  void print(const A&... parts) {
    std::string out;
    bool first = true;
    ((out += (first ? "" : "\t"), out += consoleText(parts), first = false), ...);
    line(out);
  }

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }
  void setEcho(bool echo) { echo_ = echo; }

 private:
  bool echo_;
  std::vector<std::string> lines_;
};

}  // namespace plat
