#pragma once
// The tool's random source. An interface so a test can script the draws.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/random.hpp"

namespace maker {

class Rng {
 public:
  virtual ~Rng() = default;
  virtual void seed(std::uint64_t s) = 0;
  // Whole number in [lo, hi], both included.
  virtual std::int64_t uniform(std::int64_t lo, std::int64_t hi) = 0;

  // Fisher-Yates from the back, drawing uniform(0, i) for each i.
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) {
      auto j = static_cast<std::size_t>(uniform(0, static_cast<std::int64_t>(i - 1)));
      std::swap(v[i - 1], v[j]);
    }
  }
};

class PlatRng : public Rng {
 public:
  explicit PlatRng(std::uint64_t s = 1) : r_(s) {}
  void seed(std::uint64_t s) override { r_.seed(s); }
  std::int64_t uniform(std::int64_t lo, std::int64_t hi) override { return r_.uniform(lo, hi); }

 private:
  plat::Random r_;
};

}  // namespace maker
