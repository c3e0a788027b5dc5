#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, its rows from the top, three bytes a pixel.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The picture as PNG bytes (libpng); empty when it cannot be encoded (no
// pixels, or fewer bytes than its size needs).
std::string encodePng(const RgbImage& image);
