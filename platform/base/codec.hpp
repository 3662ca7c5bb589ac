#pragma once
// Base64url (RFC 4648 section 5) and RFC 3986 percent-encoding.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Always padded with "=".
std::string base64urlEncode(std::string_view bytes);
// Accepts padded and unpadded text and a trailing line break; none on anything else.
std::optional<std::string> base64urlDecode(std::string_view text);

// Value of one hexadecimal digit (either case), -1 for anything else.
int hexDigitValue(char c);

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, upper case.
std::string percentEncode(std::string_view value);

}  // namespace plat
