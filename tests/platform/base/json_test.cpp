#include "platform/base/json.hpp"

#include <gtest/gtest.h>

using namespace plat;

TEST(Json, ParseRefusesBadTextWithoutThrowing) {
  for (const char* bad : {"", "{", "<html>", "{\"a\":}", "nul"}) EXPECT_FALSE(parseJson(bad)) << bad;
  EXPECT_FALSE(parseJson("[1,2,3]", 3));
  ASSERT_TRUE(parseJson("[1,2,3]"));
}

TEST(Json, AccessorsGiveAbsentOnWrongType) {
  auto v = *parseJson(R"({"n": "5", "i": 5, "f": 5.5, "w": 6.0, "b": false, "o": [], "a": {}})");
  EXPECT_FALSE(jget::integer(v, "n"));
  EXPECT_EQ(jget::integer(v, "i"), 5);
  EXPECT_FALSE(jget::integer(v, "f"));
  EXPECT_EQ(jget::integer(v, "w"), 6);
  EXPECT_EQ(jget::boolean(v, "b"), false);
  EXPECT_EQ(jget::object(v, "o"), nullptr);
  EXPECT_EQ(jget::array(v, "a"), nullptr);
  EXPECT_FALSE(jget::str(Json::array(), "n"));
  EXPECT_FALSE(jget::str(v, "missing"));
}

TEST(Json, DumpReplacesInvalidUtf8) {
  Json v = std::string("\xd8");
  EXPECT_NO_THROW(dumpJson(v));
}
