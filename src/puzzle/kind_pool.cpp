#include "puzzle/kind_pool.h"

#include <utility>

KindPool::KindPool(std::vector<BoxType> kinds) : kinds_(std::move(kinds)), left_(kinds_.size()) {
    const std::size_t n = kinds_.size();
    tree_.resize(n + 1);
    // All present: each node counts its whole range.
    for (std::size_t i = 1; i <= n; ++i)
        tree_[i] = static_cast<std::uint32_t>(i & (~i + 1));
    top_ = 1;
    while (top_ * 2 <= n)
        top_ *= 2;
}

BoxType KindPool::Take(std::size_t j) {
    if (j >= left_) return BoxType::nont;
    const std::size_t n = kinds_.size();
    // Binary lifting: the longest prefix holding at most j entries ends just before the j-th.
    std::size_t pos = 0;
    std::size_t rest = j;
    for (std::size_t step = top_; step != 0; step /= 2) {
        if (pos + step <= n && tree_[pos + step] <= rest) {
            pos += step;
            rest -= tree_[pos];
        }
    }
    for (std::size_t i = pos + 1; i <= n; i += i & (~i + 1))
        --tree_[i];
    --left_;
    return kinds_[pos];
}
