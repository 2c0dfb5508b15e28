/*
 * Works out which pixels of the viewport differ between two frames, so that only those need
 * drawing again. A projector turns world points into pixel boxes, and a hash condenses how a thing
 * looks; the two together make a mark. The marks of two frames are then compared, and the boxes
 * that differ are merged down to a few. Boxes are half open, and an empty one stands for no
 * pixels. A projection that yields no usable position falls back to the whole viewport, so the
 * answer may be too large.
 */
#include "engine/backends/gles3/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace engine::gles3 {

PixelBox PixelBox::Union(const PixelBox& o) const {
    // An empty box still has corners, which would stretch the result: {0,0,0,0} with {10,10,20,20}
    // would give {0,0,20,20}.
    if (empty()) return o;
    if (o.empty()) return *this;
    return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Intersect(const PixelBox& o) const {
    // Boxes that lie apart need no special case: {0,0,4,4} and {6,0,9,4} give {6,0,4,4}, which
    // empty() reports as empty.
    return PixelBox{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Passing one result in as the next `look` chains several values into one hash, so their order
// matters. A `look` of 0 starts a new chain.
std::uint64_t HashBytes(std::uint64_t look, const void* bytes, std::size_t size) {
    // FNV-1a: the same look on every run, and quick over the few dozen bytes of a mark.
    if (look == 0) look = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        look ^= p[i];
        look *= 1099511628211ull;
    }
    return look;
}

PixelBox Projector::Box(const glm::vec3* points, std::size_t count, float pad) const {
    float lowX = std::numeric_limits<float>::max(), lowY = lowX;
    float highX = std::numeric_limits<float>::lowest(), highY = highX;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4 clip = viewProjection_ * glm::vec4(points[i], 1.0f);
        // Written as a negation so that a NaN w is caught too. At or behind the eye the division
        // would blow up or mirror the point.
        if (!(clip.w > 1e-6f)) return whole();
        // Clip space runs from -1 to 1, so 0 on a viewport 800 wide lands at 400.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(size_.x);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(size_.y);
        if (!std::isfinite(x) || !std::isfinite(y)) return whole();
        lowX = std::min(lowX, x);
        lowY = std::min(lowY, y);
        highX = std::max(highX, x);
        highY = std::max(highY, y);
    }
    if (count == 0) return PixelBox{};
    // Clamped before the cast, so a point far outside stays a number.
    const auto pixel = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f));
    };
    // Rounded outwards, so partly covered pixels count: 10.4 to 12.2 without padding becomes 10 to
    // 13.
    const PixelBox box{pixel(std::floor(lowX - pad), size_.x), pixel(std::floor(lowY - pad), size_.y),
                       pixel(std::ceil(highX + pad), size_.x), pixel(std::ceil(highY + pad), size_.y)};
    // The clamp leaves one pixel beyond each edge, so a box wholly right of an 800 wide viewport
    // is 801 to 801 and comes out empty here.
    return box.Intersect(whole());
}

PixelBox Projector::Box(std::initializer_list<glm::vec3> points, float pad) const {
    return Box(points.begin(), points.size(), pad);
}

PixelBox Projector::Cube(const glm::mat4& model, float pad) const {
    glm::vec3 corners[8];
    // The low three bits of i pick the sign on x, y and z: 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        corners[i] = glm::vec3(
            model * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
    return Box(corners, 8, pad);
}

std::vector<PixelBox> ChangedBoxes(std::vector<Mark>& before, std::vector<Mark>& after) {
    const auto order = [](const Mark& a, const Mark& b) {
        return std::tie(a.look, a.box.x0, a.box.y0, a.box.x1, a.box.y1) <
               std::tie(b.look, b.box.x0, b.box.y0, b.box.x1, b.box.y1);
    };
    std::sort(before.begin(), before.end(), order);
    std::sort(after.begin(), after.end(), order);
    std::vector<PixelBox> changed;
    auto a = before.begin(), b = after.begin();
    // Walks both sorted lists like a merge. Equal marks cancel one for one, so a duplicate missing
    // from one frame is still reported, and a thing that moved gives both its old and its new box.
    while (a != before.end() || b != after.end()) {
        if (b == after.end() || (a != before.end() && order(*a, *b)))
            changed.push_back((a++)->box);
        else if (a == before.end() || order(*b, *a))
            changed.push_back((b++)->box);
        else
            ++a, ++b;
    }
    changed.erase(std::remove_if(changed.begin(), changed.end(), [](const PixelBox& p) { return p.empty(); }),
                  changed.end());
    return changed;
}

std::vector<PixelBox> Coalesce(std::vector<PixelBox> boxes, std::size_t most) {
    // With 0 the loop below would look for a pair when a single box is left.
    most = std::max<std::size_t>(most, 1);
    // Many small changes (a panel opening) are one box: pairing them up would cost more
    // than drawing their union.
    if (boxes.size() > 64) {
        PixelBox all;
        for (const PixelBox& b : boxes)
            all = all.Union(b);
        return {all};
    }
    // Starts over after each merge, since the grown box may now overlap one already passed.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (!boxes[i].Intersect(boxes[j]).empty()) {
                    boxes[i] = boxes[i].Union(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    while (boxes.size() > most) {
        std::size_t bestI = 0, bestJ = 1;
        long long bestCost = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                // The pixels drawn needlessly if the two are joined: 10 by 10 boxes with a gap of
                // 2 between them cost 220 - 200 = 20.
                const long long cost = boxes[i].Union(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (cost < bestCost) bestCost = cost, bestI = i, bestJ = j;
            }
        boxes[bestI] = boxes[bestI].Union(boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // The union may now overlap a third box, which it then swallows.
        for (std::size_t k = 0; k < boxes.size();)
            if (k != bestI && !boxes[bestI].Intersect(boxes[k]).empty()) {
                boxes[bestI] = boxes[bestI].Union(boxes[k]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
                // Erasing an earlier entry shifts the grown box down by one. The scan then
                // restarts, as the box may reach entries it missed before.
                if (k < bestI) --bestI;
                k = 0;
            } else
                ++k;
    }
    return boxes;
}

} // namespace engine::gles3
