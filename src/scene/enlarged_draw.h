#pragma once

#include "resources/png_encoder.h"
#include "scene/draw_pass.h"
#include "scene/rgb.h"

#include <cstdint>
#include <vector>

// Drawing part of the window larger than the window, for pictures written to
// files: the records are drawn by the one back end, tile by tile into the
// back buffer, and each tile is read back.

// A rectangle of the window, in pixels from its lower-left corner.
struct WindowArea {
    double left = 0, bottom = 0, width = 0, height = 0;
};

// The records as the current projection shows `area` of the window, enlarged
// to width x height pixels over `background`. Tiles are at most tileLimit
// pixels a side and never larger than the window; the back buffer is left
// to the next frame, which draws it whole. Empty on a size of 0 or less.
RgbImage drawEnlarged(const std::vector<DrawRecord>& records, const WindowArea& area, int32_t width,
                      int32_t height, int32_t tileLimit, const Rgb& background);

// Globals of the enlarged drawing.
extern int32_t enlargedTilesDrawn;  // tiles the last drawEnlarged drew and read back
