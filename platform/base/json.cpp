/*
 * Turns outside text into JSON values under size and depth limits, prints values back to text, and
 * reads typed values out of them. Both parse functions share one template, which checks the cheap
 * limits before the parser runs. Reads by key look the member up first and then apply the type
 * check for a lone value, so a missing key and a wrong type look the same to the caller.
 */
#include "platform/base/json.hpp"

#include <cmath>

namespace plat {

int jsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it stay uncounted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Stops at the first bracket past the limit: "[[[1]]]" with limit 1 returns 2, not 3.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

namespace {
template <class J>
std::optional<J> parseLimited(std::string_view text, std::size_t maxBytes, int maxDepth) {
  if (text.size() > maxBytes) return std::nullopt;
  // Must come before the parse, so that a value nested too deeply is never built.
  if (jsonDepth(text, maxDepth) > maxDepth) return std::nullopt;
  J v = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value, which must not reach the
  // caller as a result.
  if (v.is_discarded()) return std::nullopt;
  return v;
}
}  // namespace

std::optional<Json> parseJson(std::string_view text, std::size_t maxBytes, int maxDepth) {
  return parseLimited<Json>(text, maxBytes, maxDepth);
}

std::optional<SortedJson> parseSortedJson(std::string_view text, std::size_t maxBytes, int maxDepth) {
  return parseLimited<SortedJson>(text, maxBytes, maxDepth);
}

std::string dumpJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dumpJsonPretty(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

namespace jget {

// The pointer refers into obj, so it holds only while obj lives and is not changed. A key whose
// value is JSON null still gives a pointer.
const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(std::string(key));
  return it == obj.end() ? nullptr : &*it;
}

std::optional<std::string> asStr(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<double> asNumber(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::int64_t> asInteger(const Json& v) {
  // Unsigned goes first because is_number_integer is also true for unsigned values: read as
  // signed, 2^64 - 1 would become -1 and pass the range check.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(kMaxSafeInteger)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i > kMaxSafeInteger || i < -kMaxSafeInteger) return std::nullopt;
    return i;
  }
  if (v.is_number_float()) {
    // Compared as doubles before the cast: casting an out-of-range double is undefined.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > static_cast<double>(kMaxSafeInteger))
      return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<bool> asBool(const Json& v) {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<std::string> str(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asStr(*m) : std::nullopt;
}
std::optional<double> number(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asNumber(*m) : std::nullopt;
}
std::optional<std::int64_t> integer(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asInteger(*m) : std::nullopt;
}
std::optional<bool> boolean(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asBool(*m) : std::nullopt;
}
// Borrowed from obj, as with member; an empty object still counts as found.
const Json* object(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m && m->is_object() ? m : nullptr;
}
const Json* array(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m && m->is_array() ? m : nullptr;
}

}  // namespace jget
}  // namespace plat
