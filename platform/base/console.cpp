/*
 * Turns values into text and records console lines. Console::print picks a consoleText overload
 * for each argument and passes the joined text to line, which stores it before any echo.
 */
#include "platform/base/console.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace plat {

std::string consoleText(std::string_view s) { return std::string(s); }
// Without this overload a string literal would pick the bool one, as pointer to bool is a built-in
// conversion.
std::string consoleText(const char* s) { return s ? std::string(s) : std::string("nil"); }
std::string consoleText(const std::string& s) { return s; }
std::string consoleText(bool b) { return b ? "true" : "false"; }
std::string consoleText(int v) { return std::to_string(v); }
std::string consoleText(long v) { return std::to_string(v); }
std::string consoleText(long long v) { return std::to_string(v); }
std::string consoleText(unsigned v) { return std::to_string(v); }
std::string consoleText(unsigned long v) { return std::to_string(v); }
std::string consoleText(unsigned long long v) { return std::to_string(v); }
std::string consoleText(double v) {
  // Whole values print without a decimal point, and the 1e15 limit keeps the cast within long
  // long.
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}
std::string consoleText(const Json& v) { return dumpJson(v); }

void Console::line(std::string_view text) {
  lines_.emplace_back(text);
  if (echo_) {
    std::cout << text << '\n';
    std::cout.flush();
  }
}

// Matches a complete line, not a part of one.
bool Console::contains(std::string_view text) const {
  return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

}  // namespace plat
