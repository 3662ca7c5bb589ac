/*
 * Feeds the JSON helpers broken, deeply nested and out-of-range input and expects absence instead
 * of exceptions. Parsing checks size and depth and yields an empty optional on refusal; the
 * accessors then read from an accepted value and give nothing when the type does not fit.
 */
#include "platform/base/json.hpp"

#include <gtest/gtest.h>

#include "support/hostile_json.hpp"

using namespace plat;

TEST(Json, ParseRefusesBadTextWithoutThrowing) {
  for (const char* bad : {"", "{", "<html>", "{\"a\":}", "nul"}) EXPECT_FALSE(parseJson(bad)) << bad;
  // The text has 7 bytes and the limit is 3, so valid JSON is refused for its size alone.
  EXPECT_FALSE(parseJson("[1,2,3]", 3));
  ASSERT_TRUE(parseJson("[1,2,3]"));
}

TEST(Json, AccessorsGiveAbsentOnWrongType) {
  auto v = *parseJson(R"({"n": "5", "i": 5, "f": 5.5, "w": 6.0, "b": false, "o": [], "a": {}})");
  // Nothing is converted: the text "5" is no integer and 5.5 is not rounded, but 6.0 is whole and
  // passes as 6.
  EXPECT_FALSE(jget::integer(v, "n"));
  EXPECT_EQ(jget::integer(v, "i"), 5);
  EXPECT_FALSE(jget::integer(v, "f"));
  EXPECT_EQ(jget::integer(v, "w"), 6);
  EXPECT_EQ(jget::boolean(v, "b"), false);
  // The keys "o" and "a" hold the opposite kinds on purpose, an array and an object.
  EXPECT_EQ(jget::object(v, "o"), nullptr);
  EXPECT_EQ(jget::array(v, "a"), nullptr);
  // Looking up a key in something that is not an object gives absent too.
  EXPECT_FALSE(jget::str(Json::array(), "n"));
  EXPECT_FALSE(jget::str(v, "missing"));
}

TEST(Json, DumpReplacesInvalidUtf8) {
  // 0xD8 opens a two-byte UTF-8 sequence, and the second byte is not there.
  Json v = std::string("\xd8");
  EXPECT_NO_THROW(dumpJson(v));
}

namespace {
using testing_support::kDeepLevels;
// Repeats the opening text, puts the inner one in the middle and closes again: nested(2) gives
// "[[1]]".
std::string nested(int levels, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "1") {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}
}  // namespace

TEST(Json, DeepNestingIsRefusedAtParse) {
  EXPECT_FALSE(parseJson(nested(kDeepLevels)));
  EXPECT_FALSE(parseJson(nested(kDeepLevels, "{\"a\":", "}")));
  EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1)));
  // Each repeat opens an object and an array, two levels, so the depth limit is doubled to match.
  auto atLimit = parseJson(nested(kMaxJsonDepth, "{\"k\":[", "]}", "\"x\""), kMaxJsonBytes, 2 * kMaxJsonDepth);
  ASSERT_TRUE(atLimit);
  Json copy = *atLimit;  // copying and printing what was accepted is safe
  EXPECT_FALSE(dumpJson(copy).empty());
  ASSERT_TRUE(parseJson(nested(kMaxJsonDepth)));
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  std::string text = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
  auto v = parseJson(text);
  ASSERT_TRUE(v);
  // 1000 brackets, one quote and 1000 braces; the backslash is gone after parsing.
  EXPECT_EQ((*v)[0].get<std::string>().size(), 2001u);
  EXPECT_EQ(jsonDepth(text, 100), 1);
}

TEST(Json, WholeNumbersAreCheckedBeforeTheyAreCast) {
  struct Case {
    const char* text;
    // Integers are accepted up to 2^53 either way, the range in which a double holds each one
    // exactly. 2^53 + 1 would fit 64 bits but is refused, and casting 1e19 would be undefined.
    std::optional<std::int64_t> value;
  } cases[] = {{"9007199254740992", std::int64_t{1} << 53},  {"-9007199254740992", -(std::int64_t{1} << 53)},
               {"9007199254740993", std::nullopt},           {"9223372036854775807", std::nullopt},
               {"-9223372036854775808", std::nullopt},       {"18446744073709551615", std::nullopt},
               {"9.2e18", std::nullopt},                     {"1e19", std::nullopt},
               {"1e30", std::nullopt},                       {"-8.9e38", std::nullopt},
               {"2.5", std::nullopt},
               {"-0.0", 0},                                  {"42.0", 42}};
  for (const auto& c : cases) {
    auto v = parseJson(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(jget::asInteger(*v), c.value) << c.text;
  }
}
