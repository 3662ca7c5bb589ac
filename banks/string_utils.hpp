#pragma once
// Letter arrays and the byte walk that makes them. Shared by the tool's bank and the game's records.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/json.hpp"

namespace banks {

// A value, or why it could not be had. Never half filled.
template <class T>
struct Result {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
  static Result fail(std::string why) { return Result{std::nullopt, std::move(why)}; }
};

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t utf8Length(std::string_view s);

// Each element is " " (the gap between two words) or two bytes (one Arabic letter in UTF-8).
using LetterArray = std::vector<std::string>;

// The byte walk: a space byte is one element, any other byte starts a two-byte element; a last
// byte reached alone is dropped.
LetterArray strToArr(std::string_view text);

// Element i (from 1) of strToArr(text), none past its end.
std::optional<std::string> charAt(std::string_view text, std::size_t i);

// Leading and trailing space, tab, line feed, vertical tab, form feed and carriage return removed.
std::string trim(std::string_view text);

// Elements joined with nothing between them (" " elements stay).
std::string joinLetters(const LetterArray& letters);
// The JSON list of the elements.
plat::Json toJson(const LetterArray& letters);
// The same array without its " " elements.
LetterArray withoutSpaces(const LetterArray& letters);
// Number of elements other than " ".
std::size_t letterCount(const LetterArray& letters);

// True for " " or one whole two-byte UTF-8 character.
bool isWholeElement(std::string_view element);
// Every element whole, no two " " in a row, none at either end, and nothing lost from text.
bool isCleanAnswer(const LetterArray& letters, std::string_view text);

}  // namespace banks
