#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

namespace engine::gles3 {

// Pixels of the viewport, origin at its bottom left, x0 and y0 inside, x1 and y1 past the
// end; empty when either side is not positive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersect(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// One thing a frame draws: how it looks, as a hash of everything its pixels depend on, and
// the pixels it may touch. Two frames differ only where their marks do.
struct Mark {
    std::uint64_t look = 0;
    PixelBox box;
};

// Hashes the bytes of `value` into `look`.
std::uint64_t HashBytes(std::uint64_t look, const void* bytes, std::size_t size);
template <class T>
std::uint64_t Hash(std::uint64_t look, const T& value) {
    return HashBytes(look, &value, sizeof value);
}

// Where points of the world land in a viewport of `size` pixels, grown by `pad` pixels on
// every side; the whole viewport when a point lies behind the eye.
class Projector {
public:
    Projector(const glm::mat4& viewProjection, glm::ivec2 size)
        : viewProjection_(viewProjection), size_(size) {}
    PixelBox Box(std::initializer_list<glm::vec3> points, float pad) const;
    PixelBox Box(const glm::vec3* points, std::size_t count, float pad) const;
    // The pixels a box of the world covers: the unit cube through `model`.
    PixelBox Cube(const glm::mat4& model, float pad) const;
    PixelBox whole() const { return PixelBox{0, 0, size_.x, size_.y}; }
    glm::ivec2 size() const { return size_; }

private:
    glm::mat4 viewProjection_;
    glm::ivec2 size_;
};

// The pixels whose marks differ between two frames: the boxes of the marks each frame has
// and the other lacks, marks being compared by look and box. The lists are sorted in place.
std::vector<PixelBox> ChangedBoxes(std::vector<Mark>& before, std::vector<Mark>& after);

// At most `most` boxes covering all of `boxes`: overlapping ones become one, then the pairs
// whose union adds the fewest pixels, until few enough remain.
std::vector<PixelBox> Coalesce(std::vector<PixelBox> boxes, std::size_t most);

} // namespace engine::gles3
