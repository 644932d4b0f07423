/*
 * Generates random numbers from one shared state that every draw advances through next(), so the
 * order of calls decides the results. Seeding replaces that state, and a fixed seed makes
 * randomize() restart the same sequence.
 */
#include "random.hpp"

#include <chrono>
#include <random>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

random_source::random_source() { seed(0x5EED); }

void random_source::set_fixed_seed(std::optional<std::uint64_t> s) {
    fixed_ = s;
    // Removing the fixed seed leaves the current sequence running until the next seeding.
    if (s) seed(*s);
}

void random_source::randomize() {
    if (fixed_) {
        seed(*fixed_);
        return;
    }
    std::random_device rd;
    const auto t = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ t);
}

void random_source::seed(std::uint64_t s) {
    // splitmix advances s by reference, so each word gets a different value.
    for (auto& v : state_) v = splitmix(s);
}

// xoshiro256**: fast, and the same sequence on every platform.
std::uint64_t random_source::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double random_source::real_below(double n) {
    // The top 53 bits fit a double exactly, giving a fraction from 0 to just under 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53 * n;
}

long long random_source::int_upto(long long n) {
    // Returns without drawing, so the sequence does not advance.
    if (n <= 0) return 0;
    // The range includes n: 5 gives 0 to 5.
    const auto range = static_cast<std::uint64_t>(n) + 1;
    return static_cast<long long>(next() % range);
}

} // namespace engine
