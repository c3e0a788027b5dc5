/*
 * Turns PNG bytes into GL textures. decodePicture checks the signature and the picture size in the
 * header before the decoder sees the bytes, then converts any other pixel layout into packed red,
 * green, blue and alpha. uploadTexture sends that surface to GL, first shrinking large pictures
 * with shrinkPixels when largePictureScale is below 1, and uploadPixels either makes a GL name or
 * fills the given one.
 */
#include "resources/texture.h"

#include "platform/png_decoder.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// At 1 or above, large pictures are uploaded at their full size.
double largePictureScale = 1.0;

namespace {

// Larger than any picture the game needs and than the textures that drivers
// of its era accept; a header asking for more is refused before decoding, so a
// damaged picture cannot ask for an absurd surface.
constexpr uint32_t kLargestPictureSide = 4096;

// PNG stores its chunk lengths and header numbers most significant byte first.
uint32_t readBigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// A pitch of exactly w * 4 means rows without padding, which the pixel walks in this file depend
// on.
bool isPackedRgba(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && surface->pitch == surface->w * 4 &&
           format->Rmask == 0x000000FFu && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x00FF0000u && format->Amask == 0xFF000000u;
}

// Takes ownership of `surface` and frees it on every path; nullptr when conversion fails or still
// yields another layout.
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
    // 8 signature bytes, 4 length, 4 type, 13 IHDR data and 4 CRC make 33.
    constexpr int32_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR chunk with its CRC
    if (bytes == nullptr || size < kHeaderEnd || std::memcmp(bytes, kSignature, 8) != 0)
        return false;
    // IHDR must come first with its fixed length of 13.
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

uint32_t uploadTexture(const SDL_Surface* rgbaSurface, uint32_t into) {
    const int32_t width = rgbaSurface->w, height = rgbaSurface->h;
    const auto* pixels = static_cast<const uint8_t*>(rgbaSurface->pixels);
    // With scale 0.5 a 1024 x 768 picture becomes 512 x 384, while a 500 x 300 one stays whole
    // because its longer side is under 512.
    if (largePictureScale >= 1 || std::max(width, height) < kLargePictureSide)
        return uploadPixels(width, height, pixels, into);
    auto scaled = [](int32_t side) {
        // Clamping keeps each side between 1 and its old size: 600 at scale 0.0005 rounds to 0 and
        // becomes 1.
        return std::clamp(int32_t(std::lround(side * largePictureScale)), 1, side);
    };
    const int32_t newWidth = scaled(width), newHeight = scaled(height);
    std::vector<uint8_t> shrunk = shrinkPixels(width, height, pixels, newWidth, newHeight);
    return uploadPixels(newWidth, newHeight, shrunk.data(), into);
}

std::vector<uint8_t> shrinkPixels(int32_t width, int32_t height, const uint8_t* rgba,
                                  int32_t newWidth, int32_t newHeight) {
    std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * 4);
    // Old pixels [span(i), span(i + 1)) make new pixel i, on each axis.
    auto span = [](int32_t index, int32_t oldSide, int32_t newSide) {
        // Shrinking 5 rows to 2 gives spans 0, 2, 5: new rows from old [0, 2) and [2, 5). The
        // 64-bit product keeps index * oldSide from overflowing.
        return int32_t(int64_t(index) * oldSide / newSide);
    };
    for (int32_t y = 0; y < newHeight; ++y) {
        const int32_t top = span(y, height, newHeight);
        // Guarantees at least one old pixel, so count below is never zero.
        const int32_t bottom = std::max(span(y + 1, height, newHeight), top + 1);
        for (int32_t x = 0; x < newWidth; ++x) {
            const int32_t left = span(x, width, newWidth);
            const int32_t right = std::max(span(x + 1, width, newWidth), left + 1);
            uint64_t colour[3] = {}, alpha = 0;
            for (int32_t row = top; row < bottom; ++row) {
                const uint8_t* pixel = rgba + (size_t(row) * size_t(width) + size_t(left)) * 4;
                for (int32_t column = left; column < right; ++column, pixel += 4) {
                    for (int c = 0; c < 3; ++c)
                        colour[c] += uint64_t(pixel[c]) * pixel[3];
                    alpha += pixel[3];
                }
            }
            const uint64_t count = uint64_t(bottom - top) * uint64_t(right - left);
            uint8_t* target = out.data() + (size_t(y) * size_t(newWidth) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                target[c] = alpha == 0 ? 0 : uint8_t((colour[c] + alpha / 2) / alpha);
            target[3] = uint8_t((alpha + count / 2) / count);
        }
    }
    return out;
}

// Leaves the texture bound on the current unit. The environment mode is unit state, not texture
// state, so it applies to whatever is drawn next.
uint32_t uploadPixels(int32_t width, int32_t height, const uint8_t* rgba, uint32_t into) {
    GLuint name = into;
    if (name == 0)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Linear minification needs no mipmap levels; the default filter would leave this single-level
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}
