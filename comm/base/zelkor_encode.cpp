/*
 * Encodes text as hex pairs between two filler digits, wrapped in base64url, and decodes it again.
 * For example "A" with the digits 3 and 7 becomes "3417" before the base64url step; dec drops the
 * outer characters and reads "41" back as "A".
 */
#include "comm/base/zelkor_encode.hpp"

#include <algorithm>

#include "platform/base/codec.hpp"

namespace comm {

std::string encWithDigits(std::string_view text, int firstDigit, int lastDigit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string plain;
  plain.reserve(text.size() * 2 + 2);
  plain += static_cast<char>('0' + std::clamp(firstDigit, 1, 9));
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    plain += kHex[b >> 4];
    plain += kHex[b & 15];
  }
  plain += static_cast<char>('0' + std::clamp(lastDigit, 1, 9));
  return plat::base64urlEncode(plain);
}

std::string enc(std::string_view text, plat::Random& random) {
  int first = static_cast<int>(random.uniform(1, 9));
  int last = static_cast<int>(random.uniform(1, 9));
  return encWithDigits(text, first, last);
}

std::optional<std::string> dec(std::string_view encoded) {
  auto raw = plat::base64urlDecode(encoded);
  if (!raw) return std::nullopt;
  // Too short to hold both filler digits: this counts as empty text, not as an error.
  if (raw->size() < 2) return std::string();
  std::string_view hex(*raw);
  hex = hex.substr(1, hex.size() - 2);
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  std::size_t i = 0;
  for (; i + 1 < hex.size(); i += 2) {
    int hi = plat::hexDigitValue(hex[i]);
    int lo = plat::hexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  // After an odd count, i stands on the last character: "414" gives "A4", the 4 being copied and
  // not decoded.
  if (i < hex.size()) out += hex[i];
  return out;
}

}  // namespace comm
