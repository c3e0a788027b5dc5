// Picture decoding as the game does it for an archive texture.

#include "fuzz_support.h"

#include "resources/texture.h"

#include <SDL.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7fffffff)
        return 0;
    SDL_Surface* surface = decodePicture(data, int32_t(size));
    if (surface == nullptr)
        return 0;
    if (surface->w < 1 || surface->h < 1 || surface->pitch != surface->w * 4 ||
        surface->format->BytesPerPixel != 4)
        std::abort();  // what is uploaded is packed RGBA, as uploadTexture assumes
    touchBytes(surface->pixels, size_t(surface->pitch) * size_t(surface->h));
    SDL_FreeSurface(surface);
    return 0;
}
