#pragma once

#include <SDL.h>

#include <cstdint>

// True for bytes that start as a PNG whose header asks for a picture of
// 1 to 4096 pixels a side. Nothing else is handed to the decoder.
bool hasAcceptablePngHeader(const uint8_t* bytes, int32_t size);

// Decodes a PNG picture from memory into a 32-bit surface with bytes in the
// order red, green, blue, alpha and rows without gaps; pictures of other
// layouts are converted. Returns nullptr when the bytes are not such a PNG or
// do not decode. Free with SDL_FreeSurface.
SDL_Surface* decodePicture(const uint8_t* bytes, int32_t size);

// Uploads a decoded picture as a new GL texture (linear filtering, modulated
// by the current colour) and returns its name.
uint32_t uploadTexture(const SDL_Surface* rgbaSurface);
// The same for width x height pixels of red, green, blue and alpha bytes, rows
// without gaps.
uint32_t uploadPixels(int32_t width, int32_t height, const uint8_t* rgba);
