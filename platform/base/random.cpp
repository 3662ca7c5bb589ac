/*
 * Turns one 64-bit seed into a repeatable stream of numbers and, separately, fetches unpredictable
 * values from the operating system. seed() fills the state, next64() advances it, and uniform()
 * and uniform01() map its output to ranges, so equal seeds followed by equal calls give equal
 * results. The entropy functions are static and leave that state alone.
 */
#include "platform/base/random.hpp"

#include <sys/random.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace plat {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(std::uint64_t seed) {
  for (auto& w : s_) w = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::next64() {
  std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

std::int64_t Random::uniform(std::int64_t lo, std::int64_t hi) {
  if (hi <= lo) return lo;
  // Unsigned, since hi - lo can overflow the signed type. The full span is handled apart because
  // range + 1 would wrap to 0.
  std::uint64_t range = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
  if (range == UINT64_MAX) return static_cast<std::int64_t>(next64());
  std::uint64_t n = range + 1;
  // Rejection keeps every value equally likely: 2^64 - threshold is a multiple of n.
  std::uint64_t threshold = (0 - n) % n;
  // For n = 10 the threshold is 6, so draws 0 to 5 are thrown away.
  std::uint64_t x;
  do {
    x = next64();
  } while (x < threshold);
  return lo + static_cast<std::int64_t>(x % n);
}

// Keeps the top 53 bits, as many as a double holds exactly; the largest result is 1 - 2^-53.
double Random::uniform01() { return static_cast<double>(next64() >> 11) * (1.0 / 9007199254740992.0); }

std::uint64_t Random::entropy64() {
  std::uint64_t v = 0;
  if (::getrandom(&v, sizeof v, 0) == static_cast<ssize_t>(sizeof v)) return v;
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

std::string Random::entropyHex(std::size_t bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  while (out.size() < bytes * 2) {
    std::uint64_t v = entropy64();
    for (int i = 0; i < 8 && out.size() < bytes * 2; ++i, v >>= 8) {
      out += hex[(v >> 4) & 15];
      out += hex[v & 15];
    }
  }
  return out;
}

}  // namespace plat
