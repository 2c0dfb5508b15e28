// The pool of kinds to deal: taking by position among the entries left, as erasing from a list.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "puzzle/kind_pool.h"

namespace {

std::vector<BoxType> Kinds(std::size_t n, std::mt19937_64& gen) {
    std::vector<BoxType> kinds(n);
    for (BoxType& k : kinds)
        k = static_cast<BoxType>(std::uniform_int_distribution<int>(0, 29)(gen));
    return kinds;
}

} // namespace

TEST(KindPool, TakesWhatErasingFromTheListWouldTake) {
    // Powers of two and their neighbours probe the tree's edges.
    for (std::size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 249u, 1000u, 4096u, 5001u}) {
        std::mt19937_64 gen(n);
        std::vector<BoxType> list = Kinds(n, gen);
        KindPool pool(list);
        while (!list.empty()) {
            ASSERT_EQ(pool.size(), list.size());
            // The ends of the pool as often as the middle.
            std::size_t j = std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(gen);
            if (gen() % 4 == 0) j = gen() % 2 ? 0 : list.size() - 1;
            const BoxType expected = list[j];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            ASSERT_EQ(pool.Take(j), expected) << "n " << n << ", " << list.size() << " left";
        }
        EXPECT_TRUE(pool.empty());
    }
}

TEST(KindPool, APositionBeyondThoseLeftTakesNothing) {
    KindPool pool({BoxType::A1, BoxType::B1});
    EXPECT_EQ(pool.Take(2), BoxType::nont);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool.Take(1), BoxType::B1);
    EXPECT_EQ(pool.Take(1), BoxType::nont);
    EXPECT_EQ(pool.Take(0), BoxType::A1);
    EXPECT_EQ(pool.Take(0), BoxType::nont);
    EXPECT_TRUE(KindPool({}).empty());
}
