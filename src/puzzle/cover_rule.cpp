#include "puzzle/cover_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool Takes(const CoverItem& item, int layers) {
    return item.active && item.layer >= 0 && item.layer < layers;
}

// The one comparison of the rule; both walks use it so that they agree to the last bit.
bool WithinReach(float ux, float uz, float dx, float dz, float reach) {
    return std::abs(ux - dx) < reach && std::abs(uz - dz) < reach;
}

CoverResult Empty(std::size_t n) {
    CoverResult out;
    out.cover.resize(n);
    out.coveredNum.assign(n, 0);
    return out;
}

// Cells are clamped to this range: clamping never moves two items further apart, and a cell
// +-1 stays inside 32 bits.
constexpr double kCellLimit = 1 << 30;
constexpr std::int64_t kCellBias = std::int64_t{1} << 31;

std::int64_t CellOf(float v, double inverse) {
    return static_cast<std::int64_t>(
        std::clamp(std::floor(static_cast<double>(v) * inverse), -kCellLimit, kCellLimit));
}

// Never 0: a biased cell lies from 2^30 to 3 * 2^30, so 0 marks an empty hash slot.
std::uint64_t KeyOf(std::int64_t cx, std::int64_t cz) {
    return static_cast<std::uint64_t>(cx + kCellBias) << 32 | static_cast<std::uint64_t>(cz + kCellBias);
}

struct Entry {
    std::uint64_t key;
    float x;
    float z;
    int layer;
    int index;
};

struct Run {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// Open addressing from a cell to its run of entries.
class CellTable {
public:
    explicit CellTable(std::size_t cells) {
        std::size_t size = 16;
        int shift = 60;
        while (size < cells * 2) {
            size *= 2;
            --shift;
        }
        mask_ = size - 1;
        shift_ = shift;
        keys_.assign(size, 0);
        runs_.resize(size);
    }
    void Put(std::uint64_t key, Run run) {
        std::size_t s = Slot(key);
        while (keys_[s] != 0)
            s = (s + 1) & mask_;
        keys_[s] = key;
        runs_[s] = run;
    }
    Run Get(std::uint64_t key) const {
        for (std::size_t s = Slot(key); keys_[s] != 0; s = (s + 1) & mask_)
            if (keys_[s] == key) return runs_[s];
        return {};
    }

private:
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t mask_ = 0;
    int shift_ = 60;
    std::vector<std::uint64_t> keys_;
    std::vector<Run> runs_;
};

} // namespace

double CoverCellSize(float reach) {
    // Wider than the reach by far more than any rounding of x / cell, so two items within reach
    // are never more than one cell apart.
    return static_cast<double>(reach) * (1.0 + 1.0 / 32.0);
}

CoverResult PlainCovers(std::span<const CoverItem> items, int layers, float reach) {
    CoverResult out = Empty(items.size());
    if (layers <= 0) return out;
    std::vector<std::vector<int>> layer(static_cast<std::size_t>(layers));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].layer >= 0 && items[i].layer < layers)
            layer[static_cast<std::size_t>(items[i].layer)].push_back(static_cast<int>(i));
    for (std::size_t a = layer.size() - 1; a >= 1; --a) {
        for (std::size_t b = a; b-- > 0;) {
            for (int u : layer[a]) {
                for (int d : layer[b]) {
                    const CoverItem& up = items[static_cast<std::size_t>(u)];
                    const CoverItem& down = items[static_cast<std::size_t>(d)];
                    if (!up.active || !down.active) continue;
                    if (WithinReach(up.x, up.z, down.x, down.z, reach)) {
                        out.cover[static_cast<std::size_t>(u)].push_back(d);
                        ++out.coveredNum[static_cast<std::size_t>(d)];
                    }
                }
            }
        }
    }
    return out;
}

CoverResult IndexedCovers(std::span<const CoverItem> items, int layers, float reach) {
    CoverResult out = Empty(items.size());
    const double cell = CoverCellSize(reach);
    // No reach covers nothing; an infinite one puts every item in one cell.
    if (!(reach > 0.0f)) return out;
    const double inverse = 1.0 / cell;

    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CoverItem& it = items[i];
        // A coordinate that is not finite is never within reach of anything.
        if (!Takes(it, layers) || !std::isfinite(it.x) || !std::isfinite(it.z)) continue;
        entries.push_back(
            {KeyOf(CellOf(it.x, inverse), CellOf(it.z, inverse)), it.x, it.z, it.layer, static_cast<int>(i)});
    }
    // By cell, then higher layers first, then input order: the walk's order within a cell.
    std::sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) {
        if (l.key != r.key) return l.key < r.key;
        if (l.layer != r.layer) return l.layer > r.layer;
        return l.index < r.index;
    });

    std::size_t cells = 0;
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (e == 0 || entries[e].key != entries[e - 1].key) ++cells;
    CellTable table(cells);
    for (std::size_t e = 0; e < entries.size();) {
        std::size_t f = e;
        while (f < entries.size() && entries[f].key == entries[e].key)
            ++f;
        table.Put(entries[e].key, {static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(f)});
        e = f;
    }

    std::vector<std::uint64_t> found;
    Run near[9];
    for (std::size_t e = 0; e < entries.size();) {
        // The 3 x 3 cells around this cell serve every item in it.
        const std::uint64_t key = entries[e].key;
        const auto cx = static_cast<std::int64_t>(key >> 32) - kCellBias;
        const auto cz = static_cast<std::int64_t>(key & 0xFFFFFFFFull) - kCellBias;
        int n = 0;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dz = -1; dz <= 1; ++dz)
                near[n++] = table.Get(KeyOf(cx + dx, cz + dz));
        for (; e < entries.size() && entries[e].key == key; ++e) {
            const Entry& up = entries[e];
            found.clear();
            for (const Run& run : near) {
                // Each run lists higher layers first: skip to the first layer below this item's.
                const Entry* first =
                    std::partition_point(entries.data() + run.begin, entries.data() + run.end,
                                         [&](const Entry& d) { return d.layer >= up.layer; });
                for (const Entry* d = first; d != entries.data() + run.end; ++d)
                    if (WithinReach(up.x, up.z, d->x, d->z, reach))
                        found.push_back(static_cast<std::uint64_t>(layers - 1 - d->layer) << 32 |
                                        static_cast<std::uint32_t>(d->index));
            }
            if (found.empty()) continue;
            std::sort(found.begin(), found.end());
            std::vector<int>& cover = out.cover[static_cast<std::size_t>(up.index)];
            cover.reserve(found.size());
            for (std::uint64_t f : found) {
                const auto d = static_cast<int>(f & 0xFFFFFFFFull);
                cover.push_back(d);
                ++out.coveredNum[static_cast<std::size_t>(d)];
            }
        }
    }
    return out;
}
