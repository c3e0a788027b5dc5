#pragma once

#include "scene/draw_pass.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

// The picture layer as last drawn, kept aside, so that a frame where only the
// interface layer or the mouse changed copies it back instead of drawing it
// again. The renderer decides how, the first of:
// - blit: a framebuffer object, with blits in and out (OpenGL 3.0 or the
//   framebuffer extensions, on a window without multisampling); both copies
//   are plain copies of pixels;
// - texture: a texture drawn back as one quad, texel for pixel (OpenGL 1.1;
//   the next power of two up where the renderer lacks textures of any size);
// - none: the screen is larger than the largest texture, and the picture is
//   drawn from its records every time.
// Nothing of the picture layer's depth is kept: the interface layer lies in
// front of it.
enum class PictureCopy { blit, texture, none };

struct PictureCache {
    GLuint framebuffer = 0;  // blit: the framebuffer object
    GLuint texture = 0;      // the picture's pixels

    int32_t width = 0, height = 0;              // of the texture
    int32_t screenWidth = 0, screenHeight = 0;  // of the screen they were made for
    bool holdsPicture = false;                  // a picture was copied in
    std::vector<DrawRecord> records;            // the picture it holds
    uint64_t timesPutBack = 0;                  // frames that took the picture from here
};

// Globals of the picture cache.
extern PictureCache pictureCache;           // the picture layer last drawn
extern PictureCopy pictureCopyWay;          // how this renderer keeps it
extern bool pictureTextureNeedsPowerOfTwo;  // texture: the renderer lacks textures of any size

// Looks at the renderer for the way to keep the picture; called once its GL
// context exists.
void choosePictureCopy(bool multisampled);

// Whether the cache shows exactly this picture, on a screen of this size.
bool pictureCacheShows(const std::vector<DrawRecord>& picture);
// Copies the picture just drawn from the back buffer into the cache; false,
// keeping nothing, where the renderer cannot.
bool cachePicture(const std::vector<DrawRecord>& picture);
// Puts the cached picture back over the whole window, pixel for pixel.
void drawCachedPicture();
// Puts back only the part of the cached picture inside the rectangle.
void drawCachedPicturePart(const ScreenRect& part);
// Forgets the cached picture and gives its GL objects back.
void clearPictureCache();
