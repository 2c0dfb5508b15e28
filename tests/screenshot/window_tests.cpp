// The window tests in one program, each named by its first argument: they share most of what
// they include, so one program builds in a fraction of the time of ten.
#include <cstdio>
#include <cstring>

namespace colour_vision_window {
int Main(int argc, char** argv);
}
namespace control_window {
int Main(int argc, char** argv);
}
namespace damage_window {
int Main(int argc, char** argv);
}
namespace hall_window {
int Main(int argc, char** argv);
}
namespace hidden_window {
int Main(int argc, char** argv);
}
namespace keyboard_window {
int Main(int argc, char** argv);
}
namespace level_window {
int Main(int argc, char** argv);
}
namespace loading_window {
int Main(int argc, char** argv);
}
namespace map_view_window {
int Main(int argc, char** argv);
}
namespace record_window {
int Main(int argc, char** argv);
}

namespace {

struct WindowTest {
    const char* name;
    int (*main)(int argc, char** argv);
};

constexpr WindowTest kTests[] = {
    {"colour_vision", colour_vision_window::Main},
    {"control", control_window::Main},
    {"damage", damage_window::Main},
    {"hall", hall_window::Main},
    {"hidden", hidden_window::Main},
    {"keyboard", keyboard_window::Main},
    {"level", level_window::Main},
    {"loading", loading_window::Main},
    {"map_view", map_view_window::Main},
    {"record", record_window::Main},
};

} // namespace

// window_tests <test> <tripleheap> <assets> <work folder>: the test sees its own name as argv[0].
int main(int argc, char** argv) {
    if (argc >= 2)
        for (const WindowTest& t : kTests)
            if (std::strcmp(argv[1], t.name) == 0) return t.main(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: %s <test> <tripleheap> <assets> <work folder>; the tests:", argv[0]);
    for (const WindowTest& t : kTests)
        std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
}
