// The level-1 heap (map 2) in a real window, seen as with deuteranopia, with protanopia and
// with no colour at all: every two kinds among the free items still differ clearly somewhere,
// and so do every two kinds' pictures (level 1 deals kinds that no free item shows).
//
// Usage: colour_vision_screenshot <tripleheap executable> <asset folder> <work folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screenshot/free_items.h"
#include "screenshot/picture.h"

using namespace screenshot;

namespace colour_vision_window {

constexpr std::uint64_t kSeed = 7;

// A difference (see Difference) that a glance tells: kinds told apart by a tint alone stay
// below it, as does one kind seen in two places.
constexpr float kClear = 20.0f;

// Linear RGB as a viewer sees it. The two dichromacies are Machado, Oliveira and Fernandes'
// (2009) at severity 1; no colour at all keeps the luminance.
struct Vision {
    const char* name;
    float m[3][3];
};
constexpr Vision kVisions[] = {
    {"deuteranopia",
     {{0.367322f, 0.860646f, -0.227968f},
      {0.280085f, 0.672501f, 0.047413f},
      {-0.011820f, 0.042940f, 0.968881f}}},
    {"protanopia",
     {{0.152286f, 1.052583f, -0.204868f},
      {0.114503f, 0.786281f, 0.099216f},
      {-0.003882f, -0.048116f, 1.051998f}}},
    {"greyscale", {{0.2126f, 0.7152f, 0.0722f}, {0.2126f, 0.7152f, 0.0722f}, {0.2126f, 0.7152f, 0.0722f}}},
};

float Linear(float byte) {
    const float c = byte / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// CIE L*a*b* of an sRGB colour (0..255) as `v` sees it.
glm::vec3 Seen(const Vision& v, Rgb c) {
    const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(v.m[i][0] * in[0] + v.m[i][1] * in[1] + v.m[i][2] * in[2], 0.0f, 1.0f);
    const float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
    const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    const float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

// A square of colours as one vision sees them, rows from the bottom.
struct Patch {
    int size = 0;
    std::vector<glm::vec3> lab;
    glm::vec3 at(int x, int y) const { return lab[static_cast<std::size_t>(y * size + x)]; }
};

Patch Crop(const Picture& pic, const Vision& v, glm::vec2 centre, int size) {
    Patch p{size, {}};
    const int x0 = int(std::lround(centre.x)) - size / 2, y0 = int(std::lround(centre.y)) - size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.lab.push_back(Seen(
                v, pic.At(std::clamp(x0 + x, 0, pic.width() - 1), std::clamp(y0 + y, 0, pic.height() - 1))));
    return p;
}

// A kind's picture at about the size it shows on the screen, over a grey ground.
Patch Shrunk(const Picture& pic, const Vision& v, int factor) {
    Patch p{pic.width() / factor, {}};
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            Rgb sum{0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const RgbA c = pic.AtA(x * factor + dx, y * factor + dy);
                    const float a = c.a / 255.0f;
                    sum = Rgb{sum.r + c.r * a + 128.0f * (1.0f - a), sum.g + c.g * a + 128.0f * (1.0f - a),
                              sum.b + c.b * a + 128.0f * (1.0f - a)};
                }
            const float n = float(factor * factor);
            p.lab.push_back(Seen(v, Rgb{sum.r / n, sum.g / n, sum.b / n}));
        }
    return p;
}

float Squared(glm::vec3 d) {
    return glm::dot(d, d);
}

// `b` is 2 * shift + 2 pixels wider than `a`, so every alignment within `shift` pixels, with
// a pixel round it, has colours to compare; (sx, sy) = (shift, shift) lays the centres together.
glm::ivec2 Registered(const Patch& a, const Patch& b, int shift) {
    glm::ivec2 best(shift);
    float least = 1e30f;
    for (int sy = 0; sy <= 2 * shift; ++sy)
        for (int sx = 0; sx <= 2 * shift; ++sx) {
            float total = 0.0f;
            for (int y = 0; y < a.size; ++y)
                for (int x = 0; x < a.size; ++x)
                    total += Squared(a.at(x, y) - b.at(x + sx + 1, y + sy + 1));
            if (total < least) {
                least = total;
                best = {sx, sy};
            }
        }
    return best;
}

// The largest mean colour difference (CIE76) over a window of kWindow x kWindow pixels, `b`
// laid at (sx, sy). Each pixel is compared with its nearest match among the other's pixel and
// that pixel's neighbours, both ways, so an edge a fraction of a pixel off does not count.
constexpr int kWindow = 3;
float Strongest(const Patch& a, const Patch& b, int sx, int sy) {
    const int n = a.size;
    std::vector<float> sum(static_cast<std::size_t>((n + 1) * (n + 1)), 0.0f); // an integral image
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int bx = x + sx + 1, by = y + sy + 1;
            float ab = 1e30f, ba = 1e30f; // squared, so the root is taken once
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    ab = std::min(ab, Squared(a.at(x, y) - b.at(bx + dx, by + dy)));
                    const int ax = std::clamp(x + dx, 0, n - 1), ay = std::clamp(y + dy, 0, n - 1);
                    ba = std::min(ba, Squared(b.at(bx, by) - a.at(ax, ay)));
                }
            sum[(y + 1) * (n + 1) + x + 1] = std::sqrt(std::max(ab, ba)) + sum[y * (n + 1) + x + 1] +
                                             sum[(y + 1) * (n + 1) + x] - sum[y * (n + 1) + x];
        }
    float most = 0.0f;
    for (int y = kWindow; y <= n; ++y)
        for (int x = kWindow; x <= n; ++x)
            most = std::max(most, sum[y * (n + 1) + x] - sum[(y - kWindow) * (n + 1) + x] -
                                      sum[y * (n + 1) + x - kWindow] +
                                      sum[(y - kWindow) * (n + 1) + x - kWindow]);
    return most / float(kWindow * kWindow);
}

// How clearly two patches differ: their strongest window where they are laid best together
// (give or take a pixel) within `shift` pixels. A kind that differs from another only by a
// tint stays low; a mark or a shape of its own makes one strong window.
float Difference(const Patch& a, const Patch& b, int shift) {
    const glm::ivec2 at = Registered(a, b, shift);
    float least = 1e30f;
    for (int sy = std::max(at.y - 1, 0); sy <= std::min(at.y + 1, 2 * shift); ++sy)
        for (int sx = std::max(at.x - 1, 0); sx <= std::min(at.x + 1, 2 * shift); ++sx)
            least = std::min(least, Strongest(a, b, sx, sy));
    return least;
}

// A patch `grow` pixels wider on each side, the colours beyond the edge repeated.
Patch Widened(const Patch& p, int grow) {
    Patch w{p.size + 2 * grow, {}};
    for (int y = 0; y < w.size; ++y)
        for (int x = 0; x < w.size; ++x)
            w.lab.push_back(p.at(std::clamp(x - grow, 0, p.size - 1), std::clamp(y - grow, 0, p.size - 1)));
    return w;
}

int Main(int argc, char** argv) {
    const std::optional<Places> places = StartWindowTest(argc, argv);
    if (!places) return 2;
    const std::filesystem::path exe = places->exe, assets = places->assets, work = places->work;
    const std::filesystem::path shot = work / "map_view.png";

    const int rc = ShootMapView(*places, 2, kSeed, shot);
    if (rc != 0) {
        std::fprintf(stderr, "FAILED: the game exited with %d\n", rc);
        return 1;
    }
    Picture pic(shot);
    if (!pic.ok()) {
        std::fprintf(stderr, "FAILED: %s is not a readable PNG\n", shot.c_str());
        return 1;
    }
    const std::vector<Item> items =
        FreeItems(exe, assets, work / "headless", 2, kSeed, pic.width(), pic.height());
    std::map<BoxType, std::vector<glm::vec2>> byKind;
    for (const Item& it : items)
        byKind[it.kind].push_back(it.screen);
    Check(byKind.size() >= 10, "free items of many kinds");

    // About three quarters of an item's top (a world unit is about w / 11 at this camera): its
    // picture and mark, and no neighbour. The alignment may be a few pixels off, as the top
    // lies above the item's centre.
    const int size = pic.width() / 15, shift = 4;
    std::vector<std::string> names;
    for (int t = 0; t < static_cast<int>(BoxType::nont); ++t)
        names.push_back(BoxTypeName(static_cast<BoxType>(t)));

    for (const Vision& v : kVisions) {
        // Two items of one kind match wherever they lie; two kinds never come that close.
        float same = 0.0f, apart = 1e9f;
        std::string apartPair;
        for (const auto& [kind, at] : byKind) {
            const Patch first = Crop(pic, v, at[0], size);
            for (std::size_t i = 1; i < at.size(); ++i)
                same = std::max(same, Difference(first, Crop(pic, v, at[i], size + 2 * shift + 2), shift));
            for (const auto& [other, otherAt] : byKind) {
                if (other <= kind) continue;
                const float d = Difference(first, Crop(pic, v, otherAt[0], size + 2 * shift + 2), shift);
                if (d < apart) {
                    apart = d;
                    apartPair = BoxTypeName(kind) + " and " + BoxTypeName(other);
                }
            }
        }
        Check(same < kClear, std::string(v.name) + ": two items of one kind look alike on the screen (" +
                                 std::to_string(same) + ")");
        Check(apart > kClear, std::string(v.name) + ": " + apartPair + " look different on the screen (" +
                                  std::to_string(apart) + ")");

        // The pictures themselves, at about the size they show: every kind against every other.
        std::vector<Patch> kinds;
        for (const std::string& name : names) {
            const Picture kindPic(assets / "BoxPic" / (name + ".png"));
            if (!kindPic.ok()) {
                std::fprintf(stderr, "FAILED: BoxPic/%s is not a readable PNG\n", name.c_str());
                return 1;
            }
            kinds.push_back(Shrunk(kindPic, v, 3));
        }
        float apartPictures = 1e9f;
        std::string apartPicturesPair;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            for (std::size_t j = i + 1; j < kinds.size(); ++j) {
                const float d = Difference(kinds[i], Widened(kinds[j], 1), 0);
                if (d < apartPictures) {
                    apartPictures = d;
                    apartPicturesPair = names[i] + " and " + names[j];
                }
            }
        Check(apartPictures > kClear, std::string(v.name) + ": the pictures of " + apartPicturesPair +
                                          " look different (" + std::to_string(apartPictures) + ")");
        std::printf(
            "%s: one kind within %.1f on the screen; two kinds apart by %.1f (%s) on the screen and by "
            "%.1f (%s) in the pictures\n",
            v.name, same, apart, apartPair.c_str(), apartPictures, apartPicturesPair.c_str());
    }
    return failures == 0 ? 0 : 1;
}

} // namespace colour_vision_window
