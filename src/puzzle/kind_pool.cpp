#include "puzzle/kind_pool.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t LowBit(std::size_t i) {
    return i & (~i + 1);
}

} // namespace

KindPool::KindPool(std::vector<BoxType> kinds) : kinds_(std::move(kinds)), left_(kinds_.size()) {
    const std::size_t n = kinds_.size();
    // A power of two wide, the places past the pool empty: the descent needs no bound check.
    width_ = 1;
    while (width_ < n)
        width_ *= 2;
    tree_.resize(width_ + 1);
    for (std::size_t i = 1; i <= width_; ++i) {
        const std::size_t from = i - LowBit(i);
        tree_[i] = static_cast<std::uint32_t>(std::min(i, n) > from ? std::min(i, n) - from : 0);
    }
}

BoxType KindPool::Take(std::size_t j) {
    if (j >= left_) return BoxType::nont;
    // Binary lifting from the top: a node that would hold more than j of the entries left
    // holds the one taken, so it loses it on the way down. Those are exactly the nodes that
    // count that place, so no second pass is needed.
    std::size_t pos = 0;
    std::uint32_t rest = static_cast<std::uint32_t>(j);
    for (std::size_t step = width_; step != 0; step /= 2) {
        // Masks, not branches: the way down is a coin toss at every step.
        std::uint32_t& node = tree_[pos + step];
        const std::uint32_t count = node;
        const std::uint32_t past = count <= rest;
        node = count - (1u - past);
        pos += step & (std::size_t{0} - past);
        rest -= count & (0u - past);
    }
    --left_;
    return kinds_[pos];
}
