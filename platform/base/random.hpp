#pragma once
// Seedable random source with mappings of our own, so results do not depend on the standard
// library's distributions.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { this->seed(seed); }
  void seed(std::uint64_t seed);
  std::uint64_t next64();
  // Uniform whole number in [lo, hi] (both included); lo when hi < lo.
  std::int64_t uniform(std::int64_t lo, std::int64_t hi);
  // Uniform in [0, 1).
  double uniform01();

  // Fisher-Yates from the back, drawing uniform(0, i) for each i.
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) {
      auto j = static_cast<std::size_t>(uniform(0, static_cast<std::int64_t>(i - 1)));
      std::swap(v[i - 1], v[j]);
    }
  }

  // Operating-system entropy, for values that must not be guessable.
  static std::uint64_t entropy64();
  static std::string entropyHex(std::size_t bytes);

 private:
  std::uint64_t s_[4];
};

}  // namespace plat
