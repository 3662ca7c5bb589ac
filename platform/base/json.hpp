#pragma once
// JSON for stores, records and server answers. Outside text is parsed without exceptions and read
// through accessors that give "absent" on a missing key or a wrong type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat {

// Object members keep their insertion order, so printed records read in a stable order.
using Json = nlohmann::ordered_json;
// Object members sorted by key: for large objects looked up by key, which insertion order finds
// one by one.
using SortedJson = nlohmann::json;

inline constexpr std::size_t kMaxJsonBytes = 8u << 20;
// Arrays and objects nested deeper than this are refused: copying, printing and freeing a value
// recurse once per level, so a deep outside text would overflow the stack later on.
inline constexpr int kMaxJsonDepth = 64;

// None when the text is larger than maxBytes, nests deeper than maxDepth or is not JSON.
std::optional<Json> parseJson(std::string_view text, std::size_t maxBytes = kMaxJsonBytes,
                              int maxDepth = kMaxJsonDepth);
std::optional<SortedJson> parseSortedJson(std::string_view text, std::size_t maxBytes = kMaxJsonBytes,
                                          int maxDepth = kMaxJsonDepth);
// The deepest nesting of arrays and objects in text, counted outside strings; stops counting
// once past limit. Exact for valid JSON, which is all the parser accepts.
int jsonDepth(std::string_view text, int limit);

// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dumpJson(const Json& value);
// Indented text (stores), same replacement rule.
std::string dumpJsonPretty(const Json& value, int indent = 2);

namespace jget {
// Each gives absent when obj is not an object, the key is missing or the value has another type.
const Json* member(const Json& obj, std::string_view key);
std::optional<std::string> str(const Json& obj, std::string_view key);
std::optional<double> number(const Json& obj, std::string_view key);
// A number that is whole and within +-2^53, where doubles are exact and sums of such counts
// cannot overflow; 3.0 counts, 3.5, 1e19 and the integer 2^63 - 1 do not.
std::optional<std::int64_t> integer(const Json& obj, std::string_view key);
std::optional<bool> boolean(const Json& obj, std::string_view key);
const Json* object(const Json& obj, std::string_view key);
const Json* array(const Json& obj, std::string_view key);

// The same reads of a value itself.
std::optional<std::string> asStr(const Json& v);
std::optional<double> asNumber(const Json& v);
std::optional<std::int64_t> asInteger(const Json& v);
inline constexpr std::int64_t kMaxSafeInteger = std::int64_t{1} << 53;
std::optional<bool> asBool(const Json& v);
}  // namespace jget

}  // namespace plat
