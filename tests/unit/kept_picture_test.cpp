/*
 * Tests how a finished picture is kept on disk: the file name built from the picture's English
 * name, difficulty and time; the catalogue of English names; writing the bytes under a name that
 * overwrites nothing; and the PNG encoder, checked by decoding its output. The writer tests use
 * the same name shape the name test produces, and each gets its own InTempFolder because gtest
 * builds the fixture anew for every test.
 */
#include "game/kept_picture.h"
#include "game/page_catalogue.h"
#include "platform/png_decoder.h"
#include "resources/png_encoder.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so a file that cannot be opened reads as an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KeptPictureName, SaysWhichPictureSetAndWhen) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 11 is December, which the expected names write as 12.
    when.tm_mon = 11;
    when.tm_mday = 14;
    when.tm_hour = 15;
    when.tm_min = 30;
    when.tm_sec = 12;
    // True gives "hard" and false "standard", and the time is written as year-month-day followed
    // by hhmmss with no separators.
    EXPECT_EQ(keptPictureName("sunflowers", true, when), "sunflowers-hard-2026-12-14-153012");
    EXPECT_EQ(keptPictureName("castle", false, when), "castle-standard-2026-12-14-153012");
    std::tm newYear{};
    newYear.tm_year = 2027 - 1900;
    // Every field left at zero is padded, so month 0 shows as 01 and midnight as 000000.
    newYear.tm_mday = 1;
    EXPECT_EQ(keptPictureName("lion", false, newYear), "lion-standard-2027-01-01-000000");
    // A null name falls back to "picture".
    EXPECT_EQ(keptPictureName(nullptr, false, newYear), "picture-standard-2027-01-01-000000");
}

TEST(KeptPictureName, EveryPictureHasAnEnglishNameFitForAFile) {
    std::set<std::string> names;
    // Page ids run from 1 to kPageCount; 0 and kPageCount + 1 give null, as checked below.
    for (int32_t pageId = 1; pageId <= kPageCount; ++pageId) {
        const char* name = pictureEnglishName(pageId);
        ASSERT_NE(name, nullptr) << pageId;
        EXPECT_NE(std::string(name), "");
        // Only lowercase letters and hyphens are allowed, so the name can sit in a file name as it
        // is.
        EXPECT_EQ(std::string(name).find_first_not_of("abcdefghijklmnopqrstuvwxyz-"),
                  std::string::npos)
            << name;
        names.insert(name);
    }
    // Equal sizes mean no two pages share a name.
    EXPECT_EQ(names.size(), size_t(kPageCount));
    EXPECT_STREQ(pictureEnglishName(2), "sunflowers");
    EXPECT_EQ(pictureEnglishName(0), nullptr);
    EXPECT_EQ(pictureEnglishName(kPageCount + 1), nullptr);
}

class UniquePicture : public ::testing::Test {
protected:
    std::string inTemp(const std::string& name) const { return folder_.path() + "/" + name; }
    InTempFolder folder_;
};

TEST_F(UniquePicture, TakesTheNextFreeNumberAndOverwritesNothing) {
    const std::string name = "owl-hard-2026-12-14-153012";
    // The bare name counts as the first copy, so numbering goes on from -2 with no -1.
    std::ofstream(inTemp(name + ".png")) << "first";
    std::ofstream(inTemp(name + "-2.png")) << "second";
#ifdef _WIN32
    std::ofstream(inTemp(name + "-3.png")) << "third";
#else
    // A link at a name is a name taken, and is not followed.
    fs::create_symlink(inTemp("elsewhere.png"), inTemp(name + "-3.png"));
#endif

    EXPECT_EQ(fs::path(writeUniquePicture(folder_.path(), name, "new")),
              fs::path(inTemp(name + "-4.png")));
    EXPECT_EQ(contentsOf(inTemp(name + "-4.png")), "new");
    EXPECT_EQ(contentsOf(inTemp(name + ".png")), "first");
    EXPECT_EQ(contentsOf(inTemp(name + "-2.png")), "second");
    // The writer did not write through the dangling link to the file it points at.
    EXPECT_FALSE(fs::exists(inTemp("elsewhere.png")));

    // A name with no copy yet is written bare, and the next write of it takes -2.
    EXPECT_EQ(
        fs::path(writeUniquePicture(folder_.path(), "lion-standard-2026-12-14-153012", "one")),
        fs::path(inTemp("lion-standard-2026-12-14-153012.png")));
    EXPECT_EQ(
        fs::path(writeUniquePicture(folder_.path(), "lion-standard-2026-12-14-153012", "two")),
        fs::path(inTemp("lion-standard-2026-12-14-153012-2.png")));
}

TEST_F(UniquePicture, GivesUpWithoutAFolderOrBytes) {
    std::ofstream(inTemp("plain")) << "x";
    struct Case {
        const char* name;
        std::string folder;
        std::string bytes;
    };
    const Case cases[] = {
        {"no folder", "", "png"},
        {"a missing folder", inTemp("missing"), "png"},
        {"a file for a folder", inTemp("plain"), "png"},
        {"nothing to write", folder_.path(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path is how every failure is reported.
        EXPECT_EQ(writeUniquePicture(c.folder, "castle-standard-2026-12-14-153012", c.bytes), "");
    }
    // The "nothing to write" case left no file behind in a folder that does exist.
    EXPECT_FALSE(fs::exists(inTemp("castle-standard-2026-12-14-153012.png")));
}

TEST(PngEncoder, WritesPixelsThatDecodeAsTheyWere) {
    RgbImage image;
    image.width = 3;
    image.height = 2;
    // Six pixels of three bytes each, row after row with no padding, so 3 × 2 × 3 = 18 bytes.
    image.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 128, 128, 128, 255, 255, 255};
    const std::string png = encodePng(image);
    ASSERT_FALSE(png.empty());
    SDL_Surface* surface =
        decodePng(reinterpret_cast<const uint8_t*>(png.data()), int32_t(png.size()));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 3);
    ASSERT_EQ(surface->h, 2);
    SDL_LockSurface(surface);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            uint32_t pixel = 0;
            // Copies only BytesPerPixel bytes and lets SDL_GetRGB unpack them through the
            // surface's format, so the check holds whatever layout the decoder chose.
            std::memcpy(&pixel, row + x * surface->format->BytesPerPixel,
                        surface->format->BytesPerPixel);
            uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            // For example, x = 1, y = 1 gives index (1 × 3 + 1) × 3 = 12, the grey 128, 128, 128.
            const uint8_t* wanted = &image.pixels[size_t(y * 3 + x) * 3];
            EXPECT_EQ(r, wanted[0]) << x << "," << y;
            EXPECT_EQ(g, wanted[1]) << x << "," << y;
            EXPECT_EQ(b, wanted[2]) << x << "," << y;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

TEST(PngEncoder, RefusesAPictureWithoutItsPixels) {
    struct Case {
        const char* name;
        RgbImage image;
    };
    // Fields go width, height, pixels; a 2 × 2 picture needs 12 bytes, so 11 is one short.
    const Case cases[] = {
        {"empty", {}},
        {"no width", {0, 4, std::vector<uint8_t>(12)}},
        {"a negative height", {4, -1, std::vector<uint8_t>(12)}},
        {"short of pixels", {2, 2, std::vector<uint8_t>(11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodePng(c.image), "");
    }
}

}  // namespace
