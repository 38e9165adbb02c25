// Seedable random numbers with the game's two range rules.
#pragma once
#include <cstdint>
#include <random>

namespace sw {

/// The engine's random source; tests and scripts seed it for repeatable runs.
class Random {
 public:
  explicit Random(uint64_t seed = 12345) : gen_{std::mt19937_64(seed), seed, 0} {}
  void seed(uint64_t s) {
    gen_.g.seed(s);
    gen_.seed = s;
    gen_.draws = 0;
  }
  /// The seed last set and how many numbers were drawn since: a record's start state.
  uint64_t seedValue() const { return gen_.seed; }
  uint64_t draws() const { return gen_.draws; }
  /// Puts the source where it stood after `draws` numbers from `seed`.
  void restore(uint64_t seed, uint64_t draws) {
    this->seed(seed);
    gen_.g.discard(draws);
    gen_.draws = draws;
  }
  /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
  }
  /// A float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(gen_);
  }
  /// A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  // The generator with a count of its draws, so a state is two numbers, not 312.
  struct Counted {
    using result_type = std::mt19937_64::result_type;
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()() {
      ++draws;
      return g();
    }
    std::mt19937_64 g;
    uint64_t seed;
    uint64_t draws;
  };
  Counted gen_;
};

}  // namespace sw
