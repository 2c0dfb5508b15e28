#include "engine/callback.h"

namespace engine::detail {

std::uintptr_t NextLambdaId() {
    // Lambda delegates carry target 1, which no object has, so ids never meet member tags.
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(2);
}

} // namespace engine::detail
