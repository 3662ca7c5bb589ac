/*
 * Checks the text codec in both directions. Encoding writes each byte as two hex characters, puts
 * one digit in front and one behind, and turns the result into base64url: "abc" with 3 and 7 is
 * 36162637 before that last step. dec undoes this, ignores the values of the digits and gives
 * nullopt for text it cannot read.
 */
#include "comm/base/zelkor_encode.hpp"

#include <gtest/gtest.h>

#include "platform/base/codec.hpp"
#include "platform/base/json.hpp"

using comm::dec;
using comm::enc;
using comm::encWithDigits;

TEST(DailyCodec, KnownDigitsGiveTheKnownText) {
  EXPECT_EQ(encWithDigits("abc", 3, 7), "MzYxNjI2Mzc=");
  EXPECT_EQ(dec("MzYxNjI2Mzc="), "abc");
  EXPECT_EQ(dec("MzYxNjI2Mzc"), "abc");  // without padding
  // The empty text: two digits, four characters with padding.
  std::string empty = encWithDigits("", 5, 9);
  EXPECT_EQ(empty, plat::base64urlEncode("59"));
  EXPECT_EQ(empty.size(), 4u);
  EXPECT_EQ(dec(empty), "");
}

TEST(DailyCodec, RoundTripWithRandomDigitsAndLength) {
  plat::Random random(42);
  std::string text = R"({"puzzleId":"d1","clues":[{"text":"عاصمة مصر"}]})";
  // A zero byte and bytes that are not UTF-8: the codec works on bytes. The explicit length keeps
  // the zero from ending the literal.
  text += std::string("\0\xff\x80", 3);
  std::string a = enc(text, random);
  std::string b = enc(text, random);
  EXPECT_EQ(dec(a), text);
  EXPECT_EQ(dec(b), text);
  // Two characters per byte plus two digits, in groups of three that become four: 3 bytes give 8
  // characters, 3 groups, 12 in the result.
  EXPECT_EQ(a.size(), 4 * ((2 * text.size() + 2 + 2) / 3));
  EXPECT_EQ(a.find('\n'), std::string::npos);
  // Every digit stays in 1..9 and both vary over many draws.
  bool firstVaried = false;
  for (int i = 0; i < 200; ++i) {
    std::string plain = *plat::base64urlDecode(enc("x", random));
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_TRUE(plain.front() >= '1' && plain.front() <= '9');
    EXPECT_TRUE(plain.back() >= '1' && plain.back() <= '9');
    firstVaried = firstVaried || plain.front() != '1';
  }
  EXPECT_TRUE(firstVaried);
  // Digits out of range are moved to the nearest end: 0 becomes 1 and 12 becomes 9.
  EXPECT_EQ(encWithDigits("abc", 0, 12), encWithDigits("abc", 1, 9));
}

TEST(DailyCodec, PairsAreReadStrictly) {
  // Builds the inner text by hand, so that it can hold pairs the encoder would never write.
  auto wrap = [](std::string inner) { return plat::base64urlEncode("1" + inner + "2"); };
  EXPECT_EQ(dec(wrap("616263")), "abc");
  EXPECT_EQ(dec(wrap("6a6B")), "jk");  // either case
  // Signs, spaces and "0x" are forms that lenient number parsing accepts.
  for (const char* bad : {"+f", " f", "f ", "0x", "6G", "-1", "\xff\x61", "61 62"}) {
    EXPECT_EQ(dec(wrap(bad)), std::nullopt) << bad;
  }
  // A single character after the pairs is kept as it is.
  EXPECT_EQ(dec(wrap("616")), "a6");
  // Shorter than the two digits: the empty text.
  EXPECT_EQ(dec(plat::base64urlEncode("7")), "");
  EXPECT_EQ(dec(""), "");
}

TEST(DailyCodec, BrokenFileTextGivesNone) {
  std::string good = encWithDigits("{\"a\":1}", 4, 4);
  EXPECT_EQ(dec(good + "\n"), "{\"a\":1}");  // a text editor's line break
  EXPECT_EQ(dec(good + "\r\n"), "{\"a\":1}");
  // Only one line break at the end is forgiven. "+" and "/" belong to the plain base64 alphabet,
  // and the last entry ends in three padding signs. Strings rather than char pointers keep the
  // embedded zero.
  for (const std::string& bad : std::vector<std::string>{good + "\n\n", good.substr(0, 3) + "*" + good.substr(4), "MzYx Nj", "MzYxNjI2Mzc+",
                          "MzYxNjI2Mzc/", std::string("MzYx\0NjI2", 9), good.substr(0, good.size() - 1) + "=="}) {
    EXPECT_EQ(dec(bad), std::nullopt) << bad;
  }
}

TEST(DailyCodec, InvalidUtf8IsHandedOnAndParsesAsNone) {
  std::string bytes = "{\"a\":\"\xc3\x28\"}";
  auto clear = dec(encWithDigits(bytes, 2, 3));
  ASSERT_TRUE(clear);
  EXPECT_EQ(*clear, bytes);
  EXPECT_FALSE(plat::parseJson(*clear));
}
