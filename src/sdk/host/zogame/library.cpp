#include "sdk/host/zogame/library.h"

namespace zohost {

Library& library() {
    static Library instance;
    return instance;
}

} // namespace zohost
