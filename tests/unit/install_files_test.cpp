// What the installed game finds beside its archives: the first-run language
// file, and the desktop icon drawn by the build.

#include "resources/texture.h"
#include "settings/languages.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Bytes readBytes(const std::string& path) {
    std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

// The installed lang.ini chooses English, and in a form the game reads: with
// another language's key in its place it chooses that language (English is
// also what an unreadable file gives, so that alone would prove nothing).
TEST(InstalledLangIni, ChoosesEnglishInTheFormTheGameReads) {
    const std::string text = readText(NIMBLETINT_LANG_INI);
    ASSERT_FALSE(text.empty()) << NIMBLETINT_LANG_INI;
    EXPECT_EQ(languageFromIni(NIMBLETINT_LANG_INI), 0);
    const std::string english = languageAt(0).iniKey;
    const size_t at = text.find(english);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(english, at + 1), std::string::npos) << "one key only";
    for (int32_t index = 1; index < kLanguageCount; ++index) {
        SCOPED_TRACE(languageAt(index).code);
        InTempFolder folder;
        std::string swapped = text;
        swapped.replace(at, english.size(), languageAt(index).iniKey);
        writeFile(kLanguageIniName, Bytes(swapped.begin(), swapped.end()));
        EXPECT_EQ(languageFromIni(kLanguageIniName), index);
    }
}

struct Texel {
    int red, green, blue, alpha;
};

Texel texelAt(const SDL_Surface* surface, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Every size of the icon is a square picture on a clear ground, with the page
// opaque in the middle and the painted regions' colours (the sun, the hill and
// the paint on the brush) plainly on it, even at 16 pixels.
TEST(DesktopIcon, EverySizeIsThePaintedPageOnAClearGround) {
    struct Paint {
        const char* name;
        Texel colour;
    };
    const Paint paints[] = {
        {"sun", {250, 186, 55, 255}},
        {"mint hill", {52, 190, 150, 255}},
        {"coral paint", {238, 96, 85, 255}},
    };
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string path = std::string(NIMBLETINT_ICON_DIR) + "/" + std::to_string(size) +
                                 "x" + std::to_string(size) + "/apps/nimbletint.png";
        Bytes png = readBytes(path);
        ASSERT_FALSE(png.empty()) << path;
        SDL_Surface* icon = decodePicture(png.data(), int32_t(png.size()));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        if (icon->w == size && icon->h == size) {
            const int last = size - 1;
            for (auto corner : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
                EXPECT_EQ(texelAt(icon, corner.first, corner.second).alpha, 0);
            EXPECT_EQ(texelAt(icon, size / 2, size / 2).alpha, 255);
            for (const Paint& paint : paints) {
                int count = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        Texel t = texelAt(icon, x, y);
                        count += t.alpha == 255 && std::abs(t.red - paint.colour.red) < 24 &&
                                 std::abs(t.green - paint.colour.green) < 24 &&
                                 std::abs(t.blue - paint.colour.blue) < 24;
                    }
                }
                EXPECT_GE(count, size * size / 100) << paint.name;
            }
        }
        SDL_FreeSurface(icon);
    }
}

}  // namespace
