#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// True for bytes that start as a PNG whose header asks for a picture of
// 1 to 4096 pixels a side. Nothing else is handed to the decoder.
bool hasAcceptablePngHeader(const uint8_t* bytes, int32_t size);

// Decodes a PNG picture from memory into a 32-bit surface with bytes in the
// order red, green, blue, alpha and rows without gaps; pictures of other
// layouts are converted. Returns nullptr when the bytes are not such a PNG or
// do not decode. Free with SDL_FreeSurface.
SDL_Surface* decodePicture(const uint8_t* bytes, int32_t size);

// Pictures this many pixels or more on their longer side are the full-screen
// and dialog art, made for screens up to 1080 pixels high.
constexpr int32_t kLargePictureSide = 512;

// Globals of the textures.
extern double largePictureScale;  // large pictures are uploaded at this fraction of their size

// Uploads a decoded picture as a new GL texture (linear filtering, modulated
// by the current colour) and returns its name; with `into`, under that name,
// for a texture made again after the GL context was lost. A large picture is
// first shrunk by largePictureScale: on a smaller screen its full size is
// detail no frame shows, held in the renderer's memory.
uint32_t uploadTexture(const SDL_Surface* rgbaSurface, uint32_t into = 0);
// Shrinks width x height RGBA pixels to newWidth x newHeight (each at most
// the old), each new pixel the average of the old ones it covers, colours
// weighted by their alpha so that transparent pixels do not darken edges.
std::vector<uint8_t> shrinkPixels(int32_t width, int32_t height, const uint8_t* rgba,
                                  int32_t newWidth, int32_t newHeight);
// The same for width x height pixels of red, green, blue and alpha bytes, rows
// without gaps.
uint32_t uploadPixels(int32_t width, int32_t height, const uint8_t* rgba, uint32_t into = 0);
