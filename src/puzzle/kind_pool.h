#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "puzzle/box_type.h"

// The kinds still to be dealt, in the order the pool was built. Taking the entry at a position
// among those left works as erasing it from a list, but in logarithmic time: a Fenwick tree
// counts the entries still present.
class KindPool {
public:
    explicit KindPool(std::vector<BoxType> kinds);

    std::size_t size() const { return left_; }
    bool empty() const { return left_ == 0; }
    // Removes and returns the entry at position j among those left; nont, and nothing removed,
    // when j is not below size().
    BoxType Take(std::size_t j);

private:
    std::vector<BoxType> kinds_;
    std::vector<std::uint32_t> tree_; // 1-based: tree_[i] counts the entries left in (i - lowbit(i), i]
    std::size_t left_ = 0;
    std::size_t width_ = 1; // the lowest power of two not below the pool's size
};
