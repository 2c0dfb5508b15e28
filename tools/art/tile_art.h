#pragma once

#include "picture.h"

namespace art {

// The number of a kind picks its silhouette, so colour is never the only cue.
enum class Symbol { Circle, Star, Heart, Leaf, Diamond };

inline constexpr int kTileSize = 256;

// The top of an item seen from above: a rim in the letter's colour (0 = A .. 5 = F), a light
// face, the symbol filled with the letter's colour inside a dark outline, and the letter's own
// dark mark in the face's lower left corner, so the letter never rests on colour alone.
Picture DrawTile(int letter, Symbol symbol);

// A triple in the bar about to break: the same tile lit up in the letter's colour, with the
// letter's mark.
Picture DrawWaitingTile(int letter);

} // namespace art
