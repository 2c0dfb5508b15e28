#pragma once

#include <vector>

#include "picture.h"

namespace art {

// The panels' pictures, by resource path ("UI/Button"), each drawn when asked. Buttons are near
// white so an Image colour can tint them.
std::vector<PictureJob> UiPictures();

} // namespace art
