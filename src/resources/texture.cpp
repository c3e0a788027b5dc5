#include "resources/texture.h"

#include "platform/png_decoder.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// Larger than any picture the game needs and than the textures that drivers
// of its era accept; a header asking for more is refused before decoding, so a
// damaged picture cannot ask for an absurd surface.
constexpr uint32_t kLargestPictureSide = 4096;

uint32_t readBigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

bool isPackedRgba(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && surface->pitch == surface->w * 4 &&
           format->Rmask == 0x000000FFu && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x00FF0000u && format->Amask == 0xFF000000u;
}

SDL_Surface* convertToRgba(SDL_Surface* surface) {
    SDL_PixelFormat rgba = {};
    rgba.BitsPerPixel = 32;
    rgba.BytesPerPixel = 4;
    rgba.Rmask = 0x000000FFu;
    rgba.Gmask = 0x0000FF00u;
    rgba.Bmask = 0x00FF0000u;
    rgba.Amask = 0xFF000000u;
    rgba.Rshift = 0;
    rgba.Gshift = 8;
    rgba.Bshift = 16;
    rgba.Ashift = 24;
    rgba.alpha = 255;
    SDL_Surface* converted = SDL_ConvertSurface(surface, &rgba, SDL_SWSURFACE);
    SDL_FreeSurface(surface);
    if (converted != nullptr && !isPackedRgba(converted)) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    return converted;
}

}  // namespace

bool hasAcceptablePngHeader(const uint8_t* bytes, int32_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr int32_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR chunk with its CRC
    if (bytes == nullptr || size < kHeaderEnd || std::memcmp(bytes, kSignature, 8) != 0)
        return false;
    if (readBigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    uint32_t width = readBigEndian32(bytes + 16);
    uint32_t height = readBigEndian32(bytes + 20);
    return width >= 1 && width <= kLargestPictureSide && height >= 1 &&
           height <= kLargestPictureSide;
}

SDL_Surface* decodePicture(const uint8_t* bytes, int32_t size) {
    if (!hasAcceptablePngHeader(bytes, size))
        return nullptr;
    SDL_Surface* surface = decodePng(bytes, size);
    if (surface == nullptr)
        return nullptr;
    return isPackedRgba(surface) ? surface : convertToRgba(surface);
}

uint32_t uploadTexture(const SDL_Surface* rgbaSurface) {
    return uploadPixels(rgbaSurface->w, rgbaSurface->h,
                        static_cast<const uint8_t*>(rgbaSurface->pixels));
}

uint32_t uploadPixels(int32_t width, int32_t height, const uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}
