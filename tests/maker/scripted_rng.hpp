#pragma once
// A random source whose draws are scripted: each uniform() takes the next scripted offset from lo
// (clamped to the range) and records the range it was asked for.
#include <deque>
#include <utility>
#include <vector>

#include "maker/rng.hpp"

namespace testing_support {

class ScriptedRng : public maker::Rng {
 public:
  explicit ScriptedRng(std::deque<std::int64_t> offsets = {}) : offsets_(std::move(offsets)) {}
  void seed(std::uint64_t s) override { seeds.push_back(s); }
  std::int64_t uniform(std::int64_t lo, std::int64_t hi) override {
    ranges.emplace_back(lo, hi);
    std::int64_t off = 0;
    if (!offsets_.empty()) {
      off = offsets_.front();
      offsets_.pop_front();
    }
    std::int64_t v = lo + off;
    return v > hi ? hi : v;
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  std::vector<std::uint64_t> seeds;

 private:
  std::deque<std::int64_t> offsets_;
};

}  // namespace testing_support
