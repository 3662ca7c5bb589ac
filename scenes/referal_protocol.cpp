/*
 * Builds the player's referral code, the request address and the HTTP call that carries them.
 * getMyReferalCode draws a code once and then reads it from the settings; request hands an
 * accepted answer to the caller's callback.
 */
#include "scenes/referal_protocol.hpp"

#include "platform/base/codec.hpp"
#include "platform/base/random.hpp"

namespace scenes::referal {

std::string newReferalCode() {
  std::uint64_t bits = plat::Random::entropy64();
  std::string code;
  // The low five bits pick a symbol, then the shift brings up the next five; eight symbols use 40
  // of the 64 bits. Bits of 33 give "22" and then six "1"s.
  for (std::size_t i = 0; i < kCodeLength; ++i, bits >>= 5) code += kAlphabet[bits & 31u];
  return code;
}

std::string getMyReferalCode(core::app_settings& settings) {
  std::string code = settings.getString(core::app_settings::referalKey);
  if (code.empty()) {
    code = newReferalCode();
    settings.set(core::app_settings::referalKey, code);
  }
  return code;
}

std::string referalRequestURL(const std::string& base, std::string_view action, std::string_view code) {
  return base + std::string(action) + "?refCode=" + plat::percentEncode(code);
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void request(AppContext& ctx, std::string_view action, std::string_view code,
             std::function<void(const std::string& answer)> done) {
  const std::string url = referalRequestURL(ctx.config.get("referralServerBase"), action, code);
  // The callback runs after this function may have returned, so it holds the console and not ctx.
  plat::Console& console = ctx.console;
  ctx.http.get(url, [&console, done = std::move(done)](const plat::HttpResponse& r) {
    if (r.isError || r.status != 200 || r.body.size() > kMaxAnswerBytes) {
      std::string shown = r.isError ? r.errorText : r.body.substr(0, kMaxAnswerBytes);
      console.print("Network error: ", shown);
      return;
    }
    done(r.body);
  });
}

}  // namespace scenes::referal
