/*
 * Draws records into an image larger than the window by cutting the image into tiles no bigger
 * than the viewport, narrowing the projection so each tile's share of the window area fills the
 * viewport, drawing with drawRecords into the back buffer, and reading each tile back into place.
 * The viewport, projection and clear colour are saved first and put back afterwards.
 */
#include "scene/enlarged_draw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>

int32_t enlargedTilesDrawn = 0;

namespace {

// One tile: its place in the picture, rows counted from the bottom as GL does.
struct Tile {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The projection of the frame, narrowed so that the window's part under the
// tile fills the viewport, which is the tile's size.
void narrowProjectionTo(const Tile& tile, const WindowArea& area, int32_t width, int32_t height,
                        const GLint window[4]) {
    // Window pixels per image pixel, e.g. an area 400 wide enlarged to 1600 gives 0.25.
    const double scaleX = area.width / width, scaleY = area.height / height;
    GLdouble projection[16];
    glMatrixMode(GL_PROJECTION);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPushMatrix();
    glLoadIdentity();
    // Centre and size in window pixels: a tile at x 512, 512 wide, at scale 0.25, is centred at
    // area.left + 192 and is 128 wide.
    gluPickMatrix(area.left + (tile.x + tile.width / 2.0) * scaleX,
                  area.bottom + (tile.y + tile.height / 2.0) * scaleY, tile.width * scaleX,
                  tile.height * scaleY, const_cast<GLint*>(window));
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, tile.width, tile.height);
}

void restoreProjection(const GLint window[4]) {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(window[0], window[1], window[2], window[3]);
}

// Reads the tile back into its rows of the picture, which run from the top.
void readTileInto(const Tile& tile, RgbImage& image, std::vector<uint8_t>& rows) {
    rows.resize(size_t(tile.width) * size_t(tile.height) * 3);
    // Alignment 1 packs rows at exactly width * 3 bytes, matching tileRow.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, tile.width, tile.height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const size_t tileRow = size_t(tile.width) * 3;
    for (int32_t row = 0; row < tile.height; ++row) {
        // GL row 0 is the bottom: in a 1000-row image, tile row 0 at y 0 lands in row 999.
        const int32_t imageRow = image.height - 1 - (tile.y + row);
        uint8_t* to =
            image.pixels.data() + (size_t(imageRow) * size_t(image.width) + size_t(tile.x)) * 3;
        std::memcpy(to, rows.data() + size_t(row) * tileRow, tileRow);
    }
}

}  // namespace

RgbImage drawEnlarged(const std::vector<DrawRecord>& records, const WindowArea& area, int32_t width,
                      int32_t height, int32_t tileLimit, const Rgb& background) {
    enlargedTilesDrawn = 0;
    RgbImage image;
    if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height) * 3, 0);
    backBufferHoldsLastFrame = false;  // the tiles are drawn where the frame was

    GLint window[4];
    glGetIntegerv(GL_VIEWPORT, window);
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    // At least 1 and never above the window, so the viewport always holds a whole tile.
    const int32_t tileWidth = std::max(1, std::min(tileLimit, int32_t(window[2])));
    const int32_t tileHeight = std::max(1, std::min(tileLimit, int32_t(window[3])));
    glClearColor(float(background.red), float(background.green), float(background.blue), 1);

    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < height; y += tileHeight) {
        for (int32_t x = 0; x < width; x += tileWidth) {
            // Edge tiles are trimmed: 1000 pixels in 512-pixel tiles give 512 and 488.
            Tile tile{x, y, std::min(tileWidth, width - x), std::min(tileHeight, height - y)};
            narrowProjectionTo(tile, area, width, height, window);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawRecords(records);
            readTileInto(tile, image, rows);
            restoreProjection(window);
            ++enlargedTilesDrawn;
        }
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    return image;
}
