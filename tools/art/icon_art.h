#pragma once

#include <vector>

#include "picture.h"

namespace art {

// The buttons' symbols ("UI/IconFind", ...): white on clear, so an Image colour tints them.
std::vector<PictureJob> IconPictures();

} // namespace art
