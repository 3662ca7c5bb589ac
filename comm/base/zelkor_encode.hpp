#pragma once
// The keyless text codec of the daily puzzle files: a random digit, the bytes as upper-case hex
// pairs, another random digit, all in padded base64url on one line.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/random.hpp"

namespace comm {

// Draws the two digits (1 to 9) from random.
std::string enc(std::string_view text, plat::Random& random);
// The same with the digits given; a digit outside 1 to 9 is clamped into it.
std::string encWithDigits(std::string_view text, int firstDigit, int lastDigit);

// The clear bytes, or none when the text is not base64url (one trailing line break is allowed,
// "=" padding is optional) or a pair is not exactly two hex digits (either case). The first and
// last decoded characters are dropped whatever they are; a single character left over after the
// pairs is kept as it is. The bytes are not checked as UTF-8: callers parse them as untrusted text.
std::optional<std::string> dec(std::string_view encoded);

}  // namespace comm
