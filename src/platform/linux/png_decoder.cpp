/*
 * Wraps the bytes in a read-only SDL stream, decodes them only as PNG and closes the stream; the
 * caller gets the new surface.
 */
#include "platform/png_decoder.h"

#include <SDL_image.h>

SDL_Surface* decodePng(const uint8_t* bytes, int32_t size) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, size);
    if (stream == nullptr)
        return nullptr;
    SDL_Surface* surface = IMG_LoadPNG_RW(stream);
    SDL_RWclose(stream);
    return surface;
}
