#pragma once
// The "_a" alpha companion of an image: its red channel becomes the alpha of
// the colour image, or, with a fill colour, the alpha of an image of that
// colour.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image/Image.h"

// grass.jpg -> grass_a.jpg; "_a" goes before the extension of the file name
// itself (a '.' in a folder name does not count), or at the end without one.
std::string alphaFileName(std::string_view name);

// Alpha := red of the mask, colour kept. Images of different sizes are left
// as they are (false).
bool applyAlphaMask(Image& image, const Image& mask);

// Alpha := red of the image, red, green and blue := those of `colour`.
void tintWithAlphaMask(Image& image, uint32_t colour);
