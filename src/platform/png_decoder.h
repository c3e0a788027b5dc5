#pragma once

#include <SDL.h>

#include <cstdint>

// Decodes PNG bytes into a new surface, or nullptr when they are not a PNG
// that decodes. Only PNG: the archives hold nothing else, and other decoders
// would only widen what a damaged archive can reach. The caller checks the
// header's size first. Linux decodes with SDL_image, Windows with libpng
// into 32-bit RGBA.
SDL_Surface* decodePng(const uint8_t* bytes, int32_t size);
