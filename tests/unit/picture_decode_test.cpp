/*
 * Unit tests for turning encoded picture bytes into SDL surfaces and for shrinking RGBA pixel
 * blocks. Helpers build PNGs in several layouts, a BMP, and PNGs whose header claims a chosen
 * size. The tests then check the size, 4-byte pitch and pixel values of the decoded surface. They
 * also check that non-PNG bytes, out-of-range headers, cut-off or garbage input and empty input
 * all give a null surface. Each test frees every surface it gets back.
 */
#include "resources/texture.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

Pixel pixelAt(const SDL_Surface* surface, int x, int y) {
    // Assumes 4 bytes per pixel in R, G, B, A byte order and steps rows by pitch; for example (3,
    // 2) with pitch 16 starts at byte 2 * 16 + 12 = 44.
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// A 3 x 2 picture of one colour (200, 100, 50) in another PNG layout.
Bytes pngOfLayout(PngLayout layout) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 6; ++i) {
        // The palette layout stores index 1 for every pixel, which points at the second colour in
        // the list passed below, (200, 100, 50), so a decoder that misreads indices shows the
        // first colour instead.
        if (layout == PngLayout::Palette)
            pixels.push_back(1);
        else
            pixels.insert(pixels.end(), {200, 100, 50});
    }
    return encodePngOfLayout(3, 2, layout, pixels.data(), {10, 20, 30, 200, 100, 50});
}

// The same picture as BMP bytes, which SDL_image could decode too.
Bytes bmpBytes() {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 24, 0, 0, 0, 0);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 100, 50));
    // 4096 bytes is ample room for a 3 x 2, 24-bit BMP; the tell below reports how many bytes were
    // written so the buffer can be cut to that length.
    Bytes buffer(4096);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    SDL_SaveBMP_RW(surface, stream, 0);
    buffer.resize(size_t(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    return buffer;
}

// A PNG whose header says width x height; the rest of the file does not
// matter, as the header is refused before any decoding.
Bytes pngWithHeaderSize(uint32_t width, uint32_t height) {
    Bytes png = solidPng(1, 1, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        // PNG bytes 16 to 23 hold the header's width and height, big-endian, after the 8-byte
        // signature and the chunk's 4-byte length and 4-byte type.
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    return png;
}

TEST(PictureDecoding, RgbaPngKeepsItsBytes) {
    Bytes png = solidPng(4, 3, 12, 34, 56, 78);
    SDL_Surface* surface = decodePicture(png.data(), int32_t(png.size()));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 4);
    EXPECT_EQ(surface->h, 3);
    // 4 pixels times 4 bytes, so the decoded rows carry no padding.
    EXPECT_EQ(surface->pitch, 16);
    Pixel p = pixelAt(surface, 3, 2);
    EXPECT_EQ(p.r, 12);
    EXPECT_EQ(p.g, 34);
    EXPECT_EQ(p.b, 56);
    EXPECT_EQ(p.a, 78);
    SDL_FreeSurface(surface);
}

TEST(PictureDecoding, OtherLayoutsAreConvertedToOpaqueRgba) {
    for (PngLayout layout : {PngLayout::Rgb, PngLayout::Palette}) {
        Bytes png = pngOfLayout(layout);
        SDL_Surface* surface = decodePicture(png.data(), int32_t(png.size()));
        // The layout's number tags each failure so it is clear which of the two layouts broke.
        int id = int(layout);
        ASSERT_NE(surface, nullptr) << id;
        EXPECT_EQ(surface->format->BytesPerPixel, 4) << id;
        EXPECT_EQ(surface->pitch, surface->w * 4) << id;
        Pixel p = pixelAt(surface, 2, 1);
        EXPECT_EQ(p.r, 200) << id;
        EXPECT_EQ(p.g, 100) << id;
        EXPECT_EQ(p.b, 50) << id;
        // Neither source layout carries alpha, so conversion must make every pixel fully opaque.
        EXPECT_EQ(p.a, 255) << id;
        SDL_FreeSurface(surface);
    }
}

TEST(PictureDecoding, OnlyPngsOfSensibleSizeReachTheDecoder) {
    Bytes bmp = bmpBytes();
    EXPECT_EQ(decodePicture(bmp.data(), int32_t(bmp.size())), nullptr)
        << "other formats are not decoded";
    struct Case {
        uint32_t width, height;
        bool accepted;
    } cases[] = {{1, 1, true},
                 {4096, 4096, true},
                 {0, 1, false},
                 {1, 0, false},
                 {4097, 1, false},
                 {1, 4097, false},
                 {0x7fffffff, 0x7fffffff, false}};
    for (const Case& c : cases) {
        Bytes png = pngWithHeaderSize(c.width, c.height);
        EXPECT_EQ(hasAcceptablePngHeader(png.data(), int32_t(png.size())), c.accepted)
            << c.width << " x " << c.height;
    }
    Bytes huge = pngWithHeaderSize(100000, 100000);
    // decodePicture applies the same header check itself, so an oversized header is refused before
    // any pixels are allocated.
    EXPECT_EQ(decodePicture(huge.data(), int32_t(huge.size())), nullptr);
    Bytes png = solidPng(2, 2, 1, 2, 3);
    // The header chunk ends at byte 33 (8 signature, 8 length and type, 13 data, 4 CRC), so 32
    // bytes cut its CRC short; byte 12 is the first letter of that chunk's type.
    EXPECT_FALSE(hasAcceptablePngHeader(png.data(), 32)) << "the header's CRC cut off";
    png[12] = 'i';
    EXPECT_FALSE(hasAcceptablePngHeader(png.data(), int32_t(png.size())))
        << "the first chunk is not the header";
}

TEST(PictureDecoding, UndecodableBytesGiveNothing) {
    Bytes png = solidPng(4, 3, 1, 2, 3);
    Bytes truncated(png.begin(), png.begin() + 40);
    Bytes garbage(100, 0x5a);
    EXPECT_EQ(decodePicture(truncated.data(), int32_t(truncated.size())), nullptr);
    EXPECT_EQ(decodePicture(garbage.data(), int32_t(garbage.size())), nullptr);
    // A non-null pointer with length 0 must still give nothing.
    EXPECT_EQ(decodePicture(garbage.data(), 0), nullptr);
    EXPECT_EQ(decodePicture(nullptr, 0), nullptr);
}

}  // namespace

// Each new pixel averages the old ones it covers; a transparent neighbour
// thins the alpha but leaves the colour alone.
TEST(PictureShrinking, AveragesCoveredPixelsWeightingColourByAlpha) {
    // Worked through: opaque halves gives (0 + 100) / 2 = 50 and (10 + 30) / 2 = 20; red beside
    // transparent gives alpha 255 / 2, rounded to 128; three to two maps old pixel 0 alone to the
    // first new pixel and old pixels 1 and 2 to the second, giving (10 + 30) / 2 = 20.
    struct Case {
        const char* name;
        int32_t width, height, newWidth, newHeight;
        std::vector<uint8_t> rgba, expected;
    };
    const Case cases[] = {
        {"opaque halves",
         4,
         1,
         2,
         1,
         {0, 0, 0, 255, 100, 200, 50, 255, 10, 10, 10, 255, 30, 30, 30, 255},
         {50, 100, 25, 255, 20, 20, 20, 255}},
        {"red beside transparent black",
         2,
         1,
         1,
         1,
         {255, 0, 0, 255, 0, 0, 0, 0},
         {255, 0, 0, 128}},
        {"all transparent", 2, 2, 1, 1, std::vector<uint8_t>(16, 0), {0, 0, 0, 0}},
        {"three to two",
         3,
         1,
         2,
         1,
         {90, 0, 0, 255, 10, 0, 0, 255, 30, 0, 0, 255},
         {90, 0, 0, 255, 20, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shrinkPixels(c.width, c.height, c.rgba.data(), c.newWidth, c.newHeight),
                  c.expected);
    }
}
