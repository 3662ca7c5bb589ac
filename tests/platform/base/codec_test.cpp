#include "platform/base/codec.hpp"

#include <gtest/gtest.h>

#include <string>

using plat::base64urlDecode;
using plat::base64urlEncode;
using plat::percentEncode;

TEST(Base64url, EncodesWithPaddingAndRoundTrips) {
  struct Case {
    std::string clear, coded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"36162637", "MzYxNjI2Mzc="},
      {std::string("\xfb\xff\xbf", 3), "-_-_"},  // the two url-safe letters
      {std::string("\0\x01", 2), "AAE="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64urlEncode(c.clear), c.coded) << c.clear;
    EXPECT_EQ(base64urlDecode(c.coded), c.clear) << c.coded;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (std::size_t n = 0; n <= all.size(); n += 37)
    EXPECT_EQ(base64urlDecode(base64urlEncode(all.substr(0, n))), all.substr(0, n));
}

TEST(Base64url, AcceptsUnpaddedAndOneTrailingLineBreak) {
  EXPECT_EQ(base64urlDecode("MzYxNjI2Mzc"), "36162637");
  EXPECT_EQ(base64urlDecode("MzYxNjI2Mzc=\n"), "36162637");
  EXPECT_EQ(base64urlDecode("MzYxNjI2Mzc=\r\n"), "36162637");
  EXPECT_EQ(base64urlDecode("Zg\n"), "f");
  EXPECT_EQ(base64urlDecode("\n"), "");
}

TEST(Base64url, RefusesMalformedText) {
  const char* bad[] = {
      "MzYxNjI2Mzc+",      // standard alphabet letter
      "MzYxNjI2/zc=",      // standard alphabet letter
      "MzYx NjI2",         // space
      "MzYxNjI2Mzc=\n\n",  // two line breaks
      "\nMzYx",            // leading break
      "MzYx\nNjI2",        // inner break
      "Z",                 // impossible length
      "Zm9vY",             // impossible length
      "Zg=",               // short padding
      "Zg===",             // too much padding
      "Zm8==",             // padding does not fit
      "Zm9v====",          // a whole group of padding
      "Zg==Zg==",          // padding inside
      "=",
      "MzYxNjI2Mzc=\r",  // lone carriage return
  };
  for (const char* b : bad) EXPECT_FALSE(base64urlDecode(b).has_value()) << b;
  EXPECT_FALSE(base64urlDecode(std::string("Zm\0v", 4)).has_value());
}

TEST(PercentEncode, KeepsUnreservedOnly) {
  EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percentEncode("a b&c=d/e?f+g%"), "a%20b%26c%3Dd%2Fe%3Ff%2Bg%25");
  EXPECT_EQ(percentEncode("\xd8\xa3"), "%D8%A3");  // UTF-8 bytes, upper-case hex
  EXPECT_EQ(percentEncode(std::string("\0\xff", 2)), "%00%FF");
  EXPECT_EQ(percentEncode(""), "");
}
