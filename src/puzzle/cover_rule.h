#pragma once

#include <span>
#include <vector>

// The cover rule of the heap over a plain description of its items, so that it can be checked
// and measured without a scene. An active item covers every active item of any lower layer whose
// x and z both lie closer than the reach (strict comparisons, in floats).

// One item as the rule sees it: where it lies and whether it is still in the heap.
struct CoverItem {
    float x = 0.0f;
    float z = 0.0f;
    int layer = -1; // outside 0 to layers - 1 the item takes no part
    bool active = false;
};

struct CoverResult {
    // For each item, the items it covers as indices into the input: the higher of the lower
    // layers first, input order within a layer (the order of the pairwise walk).
    std::vector<std::vector<int>> cover;
    // For each item, how many items cover it.
    std::vector<int> coveredNum;

    bool operator==(const CoverResult&) const = default;
};

// Every pair of layers, every pair of items: quadratic, kept as the reference of the rule.
CoverResult PlainCovers(std::span<const CoverItem> items, int layers, float reach);

// The same result through a grid of cells a little wider than the reach, so only the items of
// the 3 x 3 cells around an item are compared with it.
CoverResult IndexedCovers(std::span<const CoverItem> items, int layers, float reach);

// The grid's cell size for a reach: cell c holds the coordinates from c to c + 1 cells wide.
double CoverCellSize(float reach);
