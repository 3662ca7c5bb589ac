#pragma once
// The referral server's side as the game sees it: the own code, the request address and one
// request whose plain-text answer is handed on whole. Every install owns one code of 8 symbols
// from a 32-symbol alphabet (no 0, I, L or O), drawn from the operating system's entropy.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "scenes/app_context.hpp"

namespace scenes::referal {

inline constexpr const char* kAlphabet = "123456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kCodeLength = 8;
// Longer answers are not the protocol's: they count as failed requests.
inline constexpr std::size_t kMaxAnswerBytes = 256;

// A new code: 5 bits of one 64-bit draw of OS entropy per symbol (32 symbols, so uniform).
std::string newReferalCode();
// The stored code; made and stored at once when there is none.
std::string getMyReferalCode(core::app_settings& settings);
// base + action + "?refCode=" + the code percent-encoded.
std::string referalRequestURL(const std::string& base, std::string_view action, std::string_view code);
// ASCII a to z made capitals; every other byte as it is.
std::string upperAscii(std::string_view text);

// GET of the referral server (the build's "referralServerBase"). done gets the answer text of a
// 200 answer; a failed request (no answer, another status, an oversized body) prints
// "Network error: " with what came and calls nothing.
void request(AppContext& ctx, std::string_view action, std::string_view code,
             std::function<void(const std::string& answer)> done);

}  // namespace scenes::referal
