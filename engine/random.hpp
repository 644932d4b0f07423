#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// Uniform random numbers with reseeding. With a fixed seed every reseeding restarts from it, so
// runs repeat exactly.
class random_source {
public:
    random_source();
    void set_fixed_seed(std::optional<std::uint64_t> seed);
    void randomize(); // reseed from a source that differs from run to run (or the fixed seed)
    void seed(std::uint64_t s);
    double real_below(double n); // [0, n)
    long long int_upto(long long n); // 0..n inclusive, n >= 0
    std::uint64_t next();

private:
    std::uint64_t state_[4];
    std::optional<std::uint64_t> fixed_;
};

} // namespace engine
