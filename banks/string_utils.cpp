/*
 * Splits text into letter elements and provides the checks and counts that work on them. strToArr
 * cuts by bytes and does not look at whether they form real characters; isCleanAnswer finds that
 * out afterwards by comparing the elements with the text they came from.
 */
#include "banks/string_utils.hpp"

namespace banks {

plat::Json toJson(const LetterArray& letters) { return plat::Json(letters); }

std::size_t utf8Length(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the top bits 10, so counting all other bytes counts characters.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

LetterArray strToArr(std::string_view text) {
  LetterArray out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // The loop needs two bytes ahead, so a single last byte is dropped even when it is a space. Two
  // letters, a space and two letters are nine bytes and give five elements.
  while (i + 1 < n) {
    if (text[i] == ' ') {
      out.emplace_back(" ");
      i += 1;
    } else {
      out.emplace_back(text.substr(i, 2));
      i += 2;
    }
  }
  return out;
}

std::optional<std::string> charAt(std::string_view text, std::size_t i) {
  LetterArray a = strToArr(text);
  if (i < 1 || i > a.size()) return std::nullopt;
  return a[i - 1];
}

namespace {
bool isTrimSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

std::string trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isTrimSpace(text[b])) ++b;
  while (e > b && isTrimSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string joinLetters(const LetterArray& letters) {
  std::string out;
  for (const auto& l : letters) out += l;
  return out;
}

LetterArray withoutSpaces(const LetterArray& letters) {
  LetterArray out;
  out.reserve(letters.size());
  for (const auto& l : letters)
    if (l != " ") out.push_back(l);
  return out;
}

std::size_t letterCount(const LetterArray& letters) {
  std::size_t n = 0;
  for (const auto& l : letters)
    if (l != " ") ++n;
  return n;
}

bool isWholeElement(std::string_view e) {
  if (e == " ") return true;
  if (e.size() != 2) return false;
  auto b0 = static_cast<unsigned char>(e[0]);
  auto b1 = static_cast<unsigned char>(e[1]);
  // C2 to DF are the lead bytes of valid two-byte characters; C0 and C1 would only encode ASCII in
  // a longer form.
  return b0 >= 0xC2 && b0 <= 0xDF && (b1 & 0xC0) == 0x80;
}

bool isCleanAnswer(const LetterArray& letters, std::string_view text) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (!isWholeElement(letters[i])) return false;
    if (letters[i] == " ") {
      if (i == 0 || i + 1 == letters.size() || letters[i - 1] == " ") return false;
    }
    bytes += letters[i].size();
  }
  // The totals differ when strToArr dropped a last byte.
  return bytes == text.size();
}

}  // namespace banks
