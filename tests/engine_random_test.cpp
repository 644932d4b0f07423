/*
 * Checks that random_source repeats itself under a fixed seed, differs without one and draws
 * evenly within its bounds.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/random.hpp"

using engine::random_source;

TEST(random, a_fixed_seed_makes_every_reseeding_repeat) {
    random_source r;
    r.set_fixed_seed(42);
    std::vector<long long> first, second;
    r.randomize();
    for (int k = 0; k < 20; ++k) first.push_back(r.int_upto(5));
    r.randomize();
    for (int k = 0; k < 20; ++k) second.push_back(r.int_upto(5));
    EXPECT_EQ(first, second);
}

TEST(random, unseeded_reseeding_differs_between_calls) {
    random_source a, b;
    a.randomize();
    b.randomize();
    int same = 0;
    // Single draws may agree by chance; 32 in a row would mean both sources got the same seed.
    for (int k = 0; k < 32; ++k) same += a.next() == b.next();
    EXPECT_LT(same, 32);
}

TEST(random, int_upto_is_uniform_over_its_whole_range) {
    random_source r;
    r.seed(7);
    std::map<long long, int> counts;
    const int n = 60000;
    for (int k = 0; k < n; ++k) counts[r.int_upto(5)]++;
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 5);
    // Six values share 60000 draws: 10000 each, give or take 1000. The fixed seed keeps the result
    // the same on each run.
    for (auto [v, c] : counts) EXPECT_NEAR(c, n / 6, n / 60) << v;
    for (int k = 0; k < 1000; ++k) {
        const double x = r.real_below(3);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 3);
    }
}
