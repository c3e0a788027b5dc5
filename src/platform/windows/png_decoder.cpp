/*
 * Decodes PNG bytes held in memory into a new 32-bit RGBA SDL surface that the caller owns. Null
 * input, a size of zero or less, or any libpng or SDL failure returns nullptr.
 */
#include "platform/png_decoder.h"

#include <png.h>

SDL_Surface* decodePng(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size <= 0)
        return nullptr;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size_t(size)))
        return nullptr;
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, int(image.width), int(image.height), 32, 0x000000FFu,
                             0x0000FF00u, 0x00FF0000u, 0xFF000000u);
    if (surface == nullptr) {
        png_image_free(&image);
        return nullptr;
    }
    // Rows are written at the surface's pitch, so any padding at the end of a row is respected.
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        png_image_free(&image);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}
