// The five language archives as the build makes them, read through the game's
// resource manager: every model the dialogs name is there and parses into
// textured, transparent quads that show their texels unchanged, in the place
// and size the dialogs expect; every picture decodes, as large as its quad at
// the captions' texel density; the help picture leaves the panel's middle
// clear and the buttons have a face under their middle.

#include "interface/mesh_builder.h"
#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"
#include "resources/texture.h"
#include "support/fixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Kind {
    Caption,  // a panel's caption: centred on the panel, just in front of its background
    Button,   // a text button: centred on its node, the quad is the clickable area
    Help,     // the help picture: its own node, around the help panel
    Notice,   // a notice on the game screen, on a label of its own
};

struct ModelCase {
    const char* name;
    Kind kind;
    float width, height;  // of the quad, in panel units
};

// Button groups share one size, so that OK and Cancel match.
const ModelCase kModels[] = {
    {"menu_exit", Kind::Caption, 6.4f, 5.0f},
    {"menu_clear", Kind::Caption, 6.4f, 5.0f},
    {"menu_clearall", Kind::Caption, 6.4f, 5.0f},
    {"setup", Kind::Caption, 9.0f, 7.0f},
    {"help", Kind::Caption, 14.0f, 8.0f},
    {"text_void", Kind::Caption, 13.0f, 9.0f},
    {"button_ok", Kind::Button, 2.4f, 0.8f},
    {"button_cancel", Kind::Button, 2.4f, 0.8f},
    {"button_close", Kind::Button, 2.4f, 0.8f},
    {"setup_button_about", Kind::Button, 2.6f, 0.75f},
    {"setup_button_clearall", Kind::Button, 2.6f, 0.75f},
    {"help_bg", Kind::Help, 20.0f, 14.0f},
    {"notice_save", Kind::Notice, 10.6f, 0.95f},
    {"notice_picture", Kind::Notice, 10.6f, 0.95f},
};

constexpr double kTexelsPerUnit = 96;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const {
        return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
    }
};

class LanguageContent : public GameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        EXPECT_EQ(resourceManager.useCount(archive()), 0);
        GameTest::TearDown();
    }
    std::string archive() const {
        return std::string(NIMBLETINT_DATA_DIR) + "/lang" + GetParam() + ".pak";
    }
    Picture decode(const std::string& entryName) {
        Picture picture;
        // The entry's bytes live as long as the archive is held.
        EntryData entry = resourceManager.acquireEntry(archive(), entryName);
        SDL_Surface* surface =
            entry.data == nullptr ? nullptr : decodePicture(entry.data, entry.size);
        resourceManager.releaseArchive(archive());
        if (surface == nullptr)
            return picture;
        SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                                 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
        SDL_SetAlpha(surface, 0, 255);  // copy alpha rather than blend
        SDL_BlitSurface(surface, nullptr, rgba, nullptr);
        picture.width = rgba->w;
        picture.height = rgba->h;
        picture.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        size_t(rgba->w) * 4, &picture.rgba[size_t(y) * size_t(rgba->w) * 4]);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(surface);
        return picture;
    }
};

TEST_P(LanguageContent, EveryModelIsATransparentPictureQuadInItsPlace) {
    const Vec3 exact = exactPictureNormal();
    for (const ModelCase& model : kModels) {
        SCOPED_TRACE(model.name);
        std::vector<SubMesh*> meshes;
        EntryData entry = resourceManager.acquireEntry(archive(), model.name);
        ASSERT_NE(entry.data, nullptr) << "missing";
        parseModel(entry, archive(), meshes);
        ASSERT_EQ(meshes.size(), 1u);
        const SubMesh& mesh = *meshes[0];
        EXPECT_EQ(mesh.drawn.triangleCount, 2);
        EXPECT_NE(mesh.drawn.textureId, 0u) << "texture " << mesh.textureName;
        EXPECT_TRUE(mesh.drawn.material.transparent);
        EXPECT_FALSE(mesh.drawn.material.alphaTest);
        EXPECT_EQ(mesh.drawn.material.specular[0] + mesh.drawn.material.specular[1] +
                      mesh.drawn.material.specular[2],
                  0.0f);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (int i = 0; i < mesh.drawn.triangleCount * 3; ++i) {
            const float* p = mesh.drawn.positions + i * 3;
            const float* n = mesh.drawn.normals + i * 3;
            left = std::min(left, p[0]);
            right = std::max(right, p[0]);
            bottom = std::min(bottom, p[2]);
            top = std::max(top, p[2]);
            EXPECT_FLOAT_EQ(p[1], model.kind == Kind::Caption ? -0.1f : 0.0f);
            EXPECT_NEAR(n[0], exact.x, 1e-6);
            EXPECT_NEAR(n[1], exact.y, 1e-6);
            EXPECT_NEAR(n[2], exact.z, 1e-6);
        }
        // Centred on the origin (buttons grow about it; panels scale about
        // it), of the expected size, inside the x -10..10, z -7..7 a panel
        // may take.
        EXPECT_NEAR(left + right, 0, 1e-5);
        EXPECT_NEAR(bottom + top, 0, 1e-5);
        EXPECT_NEAR(right - left, model.width, 1e-5);
        EXPECT_NEAR(top - bottom, model.height, 1e-5);
        EXPECT_GE(left, -10.0f);
        EXPECT_LE(right, 10.0f);
        EXPECT_GE(bottom, -7.0f);
        EXPECT_LE(top, 7.0f);
        for (SubMesh* each : meshes) {
            each->releaseTexture();
            delete each;
        }
        resourceManager.releaseArchive(archive());
    }
}

TEST_P(LanguageContent, EveryPictureDecodesAtTheSizeOfItsQuad) {
    PakArchive* pak = resourceManager.acquireArchive(archive());
    ASSERT_NE(pak, nullptr);
    std::set<std::string> names;
    for (const PakEntry& entry : pak->entries)
        names.insert(entry.name);
    resourceManager.releaseArchive(archive());
    EXPECT_EQ(names.size(), 2 * std::size(kModels)) << "a model and its picture each";
    for (const ModelCase& model : kModels) {
        const std::string name = std::string(model.name) + "_picture";
        SCOPED_TRACE(name);
        ASSERT_EQ(names.count(name), 1u);
        uint32_t texture = resourceManager.acquireTexture(archive(), name);
        EXPECT_NE(texture, 0u);
        resourceManager.releaseTexture(archive(), texture);
        Picture picture = decode(name);
        ASSERT_GT(picture.width, 0) << "does not decode";
        // About 96 texels a unit, so that no caption is stretched or blurred.
        EXPECT_NEAR(picture.width / kTexelsPerUnit, model.width, 1.0 / kTexelsPerUnit);
        EXPECT_NEAR(picture.height / kTexelsPerUnit, model.height, 1.0 / kTexelsPerUnit);
        if (model.kind == Kind::Button || model.kind == Kind::Notice) {
            // A face under the caption's middle and around it.
            for (double share : {0.5, 0.08, 0.92})
                EXPECT_EQ(picture.alpha(int(picture.width * share), picture.height / 2), 255)
                    << "at " << share << " of the width";
        }
        if (model.kind == Kind::Help) {
            // The panel (x -7..7, z -4..4) covers the middle: nothing there,
            // and something (notes on their labels) around it.
            const int panelLeft = int((10 - 7) * kTexelsPerUnit);
            const int panelTop = int((7 - 4) * kTexelsPerUnit);
            size_t hidden = 0, shown = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const bool underPanel = x >= panelLeft && x < picture.width - panelLeft &&
                                            y >= panelTop && y < picture.height - panelTop;
                    (underPanel ? hidden : shown) += picture.alpha(x, y) > 0;
                }
            EXPECT_EQ(hidden, 0u);
            EXPECT_GT(shown, size_t(picture.width) * 20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageContent,
                         ::testing::Values("en", "de", "es", "ru", "fr"));

}  // namespace
