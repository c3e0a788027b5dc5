// langall.pak as the build makes it, read through the game's own resource
// manager and model parser: every dialog model the game names is there as
// textured, transparent, flat pictures that show their texels unchanged;
// every picture decodes and none bleeds across its edges; panels are centred
// and fit a 4:3 screen; widgets lie where the dialogs' layout leaves them room.

#include "app/game_loop.h"
#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"
#include "resources/texture.h"
#include "support/fixtures.h"
#include "ui/dialog_layout.h"

#include <SDL.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kArchive = std::string(NIMBLETINT_DATA_DIR) + "/langall.pak";

const std::vector<std::string> kModels = {
    "dialog_background", "menu_dialog",   "colors_dialog",     "help_dialog",   "checked",
    "unchecked",         "menu_alpha",    "setup_lang_en",     "setup_lang_de", "setup_lang_es",
    "setup_lang_ru",     "setup_lang_fr", "setup_lang_cursor", "button_close",  "button_facebook",
    "button_twitter",    "about",         "help_mode1",        "help_mode2",    "help_mode3",
    "help_select",       "help_tile1",    "help_tile2"};

// The lit colour of a face is (0.2 + 0.22 + 0.6 cos) times the material's: a
// flat picture shows its texels unchanged when that factor is exactly 1.
const float kExactCosine = (1.0f - 0.2f - 0.22f) / 0.6f;

// A model's extent in its own frame (x right, z up, y depth).
struct Extent {
    float minX = FLT_MAX, maxX = -FLT_MAX;
    float minY = FLT_MAX, maxY = -FLT_MAX;
    float minZ = FLT_MAX, maxZ = -FLT_MAX;
    float width() const { return maxX - minX; }
    float height() const { return maxZ - minZ; }
    float centreX() const { return (minX + maxX) / 2; }
    float centreZ() const { return (minZ + maxZ) / 2; }
};

// Decoded straight-alpha RGBA.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + x) * 4]; }
};

class LangallContent : public GameTest {
protected:
    std::vector<SubMesh*> parse(const std::string& name) {
        std::vector<SubMesh*> meshes;
        EntryData entry = resourceManager.acquireEntry(kArchive, name);
        EXPECT_NE(entry.data, nullptr) << name << " is missing";
        parseModel(entry, kArchive, meshes);
        return meshes;
    }
    void giveBack(std::vector<SubMesh*>& meshes) {
        for (SubMesh* mesh : meshes) {
            mesh->releaseTexture();
            delete mesh;
        }
        meshes.clear();
        resourceManager.releaseArchive(kArchive);
    }
    Extent extentOf(const std::string& name) {
        std::vector<SubMesh*> meshes = parse(name);
        Extent extent;
        for (const SubMesh* mesh : meshes) {
            for (int32_t i = 0; i < mesh->drawn.triangleCount * 3; ++i) {
                const float* p = mesh->drawn.positions + i * 3;
                extent.minX = std::min(extent.minX, p[0]);
                extent.maxX = std::max(extent.maxX, p[0]);
                extent.minY = std::min(extent.minY, p[1]);
                extent.maxY = std::max(extent.maxY, p[1]);
                extent.minZ = std::min(extent.minZ, p[2]);
                extent.maxZ = std::max(extent.maxZ, p[2]);
            }
        }
        EXPECT_FALSE(meshes.empty()) << name;
        giveBack(meshes);
        return extent;
    }
    Picture decode(const std::string& name) {
        Picture picture;
        PakArchive* archive = resourceManager.acquireArchive(kArchive);
        EntryData entry = archive->findEntry(name.c_str());
        SDL_Surface* surface = decodePicture(entry.data, entry.size);
        resourceManager.releaseArchive(kArchive);  // the entry's bytes are no longer read
        EXPECT_NE(surface, nullptr) << name;
        if (surface == nullptr)
            return picture;
        SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                                 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
        SDL_SetAlpha(surface, 0, 255);  // copy the alpha, do not blend with it
        SDL_BlitSurface(surface, nullptr, rgba, nullptr);
        picture.width = rgba->w;
        picture.height = rgba->h;
        picture.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row, row + rgba->w * 4, &picture.rgba[size_t(y) * size_t(rgba->w) * 4]);
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(surface);
        return picture;
    }
};

TEST_F(LangallContent, EveryModelIsTransparentFlatPicturesInExactLight) {
    for (const std::string& name : kModels) {
        SCOPED_TRACE(name);
        std::vector<SubMesh*> meshes = parse(name);
        EXPECT_FALSE(meshes.empty());
        for (const SubMesh* mesh : meshes) {
            EXPECT_GT(mesh->drawn.triangleCount, 0);
            EXPECT_NE(mesh->drawn.textureId, 0u) << "texture " << mesh->textureName;
            // Its opacity is animated: only transparent materials show that.
            EXPECT_TRUE(mesh->drawn.material.transparent);
            EXPECT_FALSE(mesh->drawn.material.alphaTest);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_EQ(mesh->drawn.material.specular[channel], 0.0f);
                EXPECT_EQ(mesh->drawn.material.ambient[channel], 1.0f);
                EXPECT_EQ(mesh->drawn.material.diffuse[channel], 1.0f);
            }
            for (int32_t i = 0; i < mesh->drawn.triangleCount * 3; ++i) {
                const float* n = mesh->drawn.normals + i * 3;
                EXPECT_NEAR(n[0], 0.0f, 1e-5f);
                EXPECT_NEAR(n[1], -kExactCosine, 1e-5f) << "vertex " << i;
                EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
                // Flat in the x-z plane: every vertex at the first one's depth.
                EXPECT_EQ(mesh->drawn.positions[i * 3 + 1], mesh->drawn.positions[1]);
            }
        }
        giveBack(meshes);
    }
    EXPECT_EQ(resourceManager.useCount(kArchive), 0);
}

// Pictures are drawn with repeating texture coordinates: a texel on one edge
// bleeds into the opposite one, so every edge stays clear. The overlay is one
// even colour and may touch its edges.
TEST_F(LangallContent, EveryOtherEntryIsAPictureWithClearEdges) {
    PakArchive* archive = resourceManager.acquireArchive(kArchive);
    ASSERT_NE(archive, nullptr);
    std::set<std::string> models(kModels.begin(), kModels.end());
    size_t pictures = 0;
    for (const PakEntry& entry : archive->entries) {
        if (models.count(entry.name) != 0)
            continue;
        SCOPED_TRACE(entry.name);
        ++pictures;
        uint32_t texture = resourceManager.acquireTexture(kArchive, entry.name);
        EXPECT_NE(texture, 0u) << "does not decode";
        resourceManager.releaseTexture(kArchive, texture);
        if (entry.name == "menu_alpha_picture")
            continue;
        Picture picture = decode(entry.name);
        ASSERT_GT(picture.width, 2);
        ASSERT_GT(picture.height, 2);
        int edgeAlpha = 0;
        for (int x = 0; x < picture.width; ++x) {
            edgeAlpha = std::max(
                {edgeAlpha, int(picture.at(x, 0)[3]), int(picture.at(x, picture.height - 1)[3])});
        }
        for (int y = 0; y < picture.height; ++y) {
            edgeAlpha = std::max(
                {edgeAlpha, int(picture.at(0, y)[3]), int(picture.at(picture.width - 1, y)[3])});
        }
        EXPECT_EQ(edgeAlpha, 0);
    }
    EXPECT_EQ(pictures, kModels.size());  // one picture each
    resourceManager.releaseArchive(kArchive);
}

// The overlay lies 20.5 from the eye under the dialog root (between the game
// screen, whose nearest part is the paint tubes at 23, and the panels at
// 18.5), covers a 21:9 screen there (half 19.8 x 8.5) and dims evenly at
// about 55 %.
TEST_F(LangallContent, TheOverlayCoversTheScreenBetweenGameAndPanels) {
    Extent extent = extentOf("menu_alpha");
    EXPECT_FLOAT_EQ(extent.minY, -79.5f);
    EXPECT_FLOAT_EQ(extent.maxY, -79.5f);
    EXPECT_LE(extent.minX, -19.8f);
    EXPECT_GE(extent.maxX, 19.8f);
    EXPECT_LE(extent.minZ, -8.5f);
    EXPECT_GE(extent.maxZ, 8.5f);
    Picture picture = decode("menu_alpha_picture");
    ASSERT_FALSE(picture.rgba.empty());
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        EXPECT_NEAR(picture.rgba[i + 3], 140, 13) << "texel " << i / 4;
        EXPECT_EQ(picture.rgba[i], picture.rgba[0]) << "texel " << i / 4;
    }
}

// Panels scale about their origin and must stay on a 4:3 screen (x within
// +-10, z within +-7 at their depth); each holds the layout drawn on it.
TEST_F(LangallContent, PanelsAreCentredFitTheScreenAndHoldTheirLayout) {
    struct Case {
        const char* name;
        float halfWidth, halfHeight;  // the least the layout needs
    };
    const Case cases[] = {
        {"dialog_background", 3.9f, 2.9f},  // the about dialog's buttons and content
        {"menu_dialog", 4.5f, 3.4f},        // settings, caption frame 9 x 7
        {"colors_dialog", 6.5f, 4.5f},      // caption frame 13 x 9
        {"help_dialog", 7.0f, 4.0f},        // caption frame 14 x 8
    };
    for (const Case& panel : cases) {
        SCOPED_TRACE(panel.name);
        Extent extent = extentOf(panel.name);
        EXPECT_NEAR(extent.centreX(), 0, 0.01);
        EXPECT_NEAR(extent.centreZ(), 0, 0.01);
        EXPECT_EQ(extent.minY, 0.0f);
        EXPECT_GE(extent.maxX, panel.halfWidth);
        EXPECT_GE(extent.maxZ, panel.halfHeight);
        EXPECT_LE(extent.maxX, 10.0f);
        EXPECT_LE(extent.maxZ, 7.0f);
        // A picture's opaque card holds the layout; its shadow may spill past.
        EXPECT_LE(extent.maxX, panel.halfWidth + 0.5f);
        EXPECT_LE(extent.maxZ, panel.halfHeight + 0.5f);
    }
}

// Widgets grow about their node when hovered, so buttons are centred on their
// own origin; check boxes are about 0.5 across, language buttons at most 1.1
// wide (1.23 apart), link buttons about 2 wide, the close button round.
TEST_F(LangallContent, ButtonsAreCentredOnTheirOrigin) {
    struct Case {
        const char* name;
        float minWidth, maxWidth, minHeight, maxHeight;
    };
    const Case cases[] = {
        {"unchecked", 0.4f, 0.6f, 0.4f, 0.6f},      {"checked", 0.4f, 0.6f, 0.4f, 0.6f},
        {"button_close", 0.7f, 1.0f, 0.7f, 1.0f},   {"button_facebook", 1.7f, 2.3f, 0.6f, 1.2f},
        {"button_twitter", 1.7f, 2.3f, 0.6f, 1.2f}, {"setup_lang_en", 0.9f, 1.12f, 0.5f, 0.9f},
        {"setup_lang_de", 0.9f, 1.12f, 0.5f, 0.9f}, {"setup_lang_es", 0.9f, 1.12f, 0.5f, 0.9f},
        {"setup_lang_ru", 0.9f, 1.12f, 0.5f, 0.9f}, {"setup_lang_fr", 0.9f, 1.12f, 0.5f, 0.9f},
    };
    for (const Case& button : cases) {
        SCOPED_TRACE(button.name);
        Extent extent = extentOf(button.name);
        EXPECT_NEAR(extent.centreX(), 0, 0.02);
        EXPECT_NEAR(extent.centreZ(), 0, 0.02);
        EXPECT_EQ(extent.minY, 0.0f);  // the node gives the depth
        EXPECT_GE(extent.width(), button.minWidth);
        EXPECT_LE(extent.width(), button.maxWidth);
        EXPECT_GE(extent.height(), button.minHeight);
        EXPECT_LE(extent.height(), button.maxHeight);
    }
    // Two models at one spot: the tick is drawn over the same box.
    Extent unchecked = extentOf("unchecked"), checked = extentOf("checked");
    EXPECT_FLOAT_EQ(unchecked.minX, checked.minX);
    EXPECT_FLOAT_EQ(unchecked.maxZ, checked.maxZ);
}

// Every widget at its node position (x, z in the panel's frame) keeps within
// the room its dialog leaves it: inside the panel, clear of the captions'
// boxes and of its neighbours.
TEST_F(LangallContent, WidgetsLieWhereTheLayoutLeavesThemRoom) {
    struct Case {
        const char* where;
        const char* name;
        PanelPoint node;
        float left, right, bottom, top;  // the room, in the panel's frame
    };
    const Case cases[] = {
        // Settings (panel +-4.6 x +-3.4): check boxes left of their labels
        // (from x -2.8), one row each (0.68 apart); the close button right of
        // the title (box to x 2.6); the link button between the music label
        // and the "Language" label (z -1.6), left of the about button (from
        // x 1.1); the language row below that label, 1.23 apart.
        {"settings", "unchecked", {kCheckBoxColumn, kNumbersRow}, -4.6f, -2.8f, 1.93f, 2.62f},
        {"settings", "checked", {kCheckBoxColumn, kMusicRow}, -4.6f, -2.8f, -0.05f, 0.63f},
        {"settings", "button_close", kSettingsCloseButton, 2.6f, 4.6f, 1.5f, 3.4f},
        {"settings", "button_facebook", kSettingsCommunityButton, -4.6f, 1.1f, -1.6f, 0.0f},
        {"settings",
         "setup_lang_en",
         {kLanguageColumns[0], kLanguageRow},
         -3.016f,
         -1.786f,
         -3.4f,
         -2.1f},
        {"settings",
         "setup_lang_de",
         {kLanguageColumns[1], kLanguageRow},
         -1.785f,
         -0.555f,
         -3.4f,
         -2.1f},
        {"settings",
         "setup_lang_es",
         {kLanguageColumns[2], kLanguageRow},
         -0.554f,
         0.676f,
         -3.4f,
         -2.1f},
        {"settings",
         "setup_lang_ru",
         {kLanguageColumns[3], kLanguageRow},
         0.677f,
         1.907f,
         -3.4f,
         -2.1f},
        {"settings",
         "setup_lang_fr",
         {kLanguageColumns[4], kLanguageRow},
         1.908f,
         3.138f,
         -3.4f,
         -2.1f},
        {"settings",
         "setup_lang_cursor",
         {kLanguageColumns[4], kLanguageRow},
         -4.6f,
         4.6f,
         -3.4f,
         -1.95f},
        // About (panel +-3.9 x +-2.9): content above the link buttons, which
        // stay apart and above the close button (0.45 round at z -2.305).
        {"about", "about", {0, 0}, -3.9f, 3.9f, 0.6f, 2.7f},
        {"about", "button_facebook", kAboutCommunityButton, -3.9f, 0.3f, -1.85f, 0.6f},
        {"about", "button_twitter", kAboutNewsButton, 0.3f, 3.9f, -1.85f, 0.6f},
        // Colours (panel +-6.6 x +-4.5): close right of the title's box (to
        // x 3.55), above the palette (top 1.4).
        {"colours", "button_close", kColoursCloseButton, 3.55f, 6.6f, 1.4f, 4.5f},
        // Help (panel +-7 x +-4): modes 4.6 apart, above their labels (from
        // z -1.2) and below the title (from z 2.65); the marker inside the
        // panel above the start-up check box; the tips in the bottom right.
        {"help", "help_mode1", {kHelpModeColumns[0], kHelpModeRow}, -7.0f, -2.22f, -1.2f, 2.65f},
        {"help", "help_mode2", {kHelpModeColumns[1], kHelpModeRow}, -2.22f, 2.43f, -1.2f, 2.65f},
        {"help", "help_mode3", {kHelpModeColumns[2], kHelpModeRow}, 2.43f, 7.0f, -1.2f, 2.65f},
        {"help", "help_select", kHelpMarkerPlaces[0], -7.0f, 7.0f, -2.05f, 2.8f},
        {"help", "help_select", kHelpMarkerPlaces[2], -7.0f, 7.0f, -2.05f, 2.8f},
        {"help", "unchecked", kShowHelpCheckBox, -7.0f, -4.244f, -4.0f, -1.9f},
        {"help", "help_tile1", {0, 0}, 1.0f, 6.8f, -3.9f, -2.0f},
        {"help", "help_tile2", {0, 0}, 1.0f, 6.8f, -3.9f, -2.0f},
    };
    for (const Case& widget : cases) {
        SCOPED_TRACE(std::string(widget.where) + ": " + widget.name);
        Extent extent = extentOf(widget.name);
        EXPECT_GE(widget.node.x + extent.minX, widget.left);
        EXPECT_LE(widget.node.x + extent.maxX, widget.right);
        EXPECT_GE(widget.node.z + extent.minZ, widget.bottom);
        EXPECT_LE(widget.node.z + extent.maxZ, widget.top);
    }
    // The tips share their corner without covering each other.
    Extent first = extentOf("help_tile1"), second = extentOf("help_tile2");
    EXPECT_LE(first.maxX, second.minX);
}

// The markers sit 0.1 behind what they mark and frame all of it.
TEST_F(LangallContent, MarkersAreLargerThanWhatTheyMark) {
    struct Case {
        const char* marker;
        PanelPoint markerAt;
        const char* marked;
        PanelPoint markedAt;
    };
    const Case cases[] = {
        {"help_select", kHelpMarkerPlaces[0], "help_mode1", {kHelpModeColumns[0], kHelpModeRow}},
        {"help_select", kHelpMarkerPlaces[1], "help_mode2", {kHelpModeColumns[1], kHelpModeRow}},
        {"help_select", kHelpMarkerPlaces[2], "help_mode3", {kHelpModeColumns[2], kHelpModeRow}},
        {"setup_lang_cursor", {0, 0}, "setup_lang_en", {0, 0}},
        {"setup_lang_cursor", {0, 0}, "setup_lang_ru", {0, 0}},
    };
    for (const Case& pair : cases) {
        SCOPED_TRACE(std::string(pair.marker) + " behind " + pair.marked);
        Extent marker = extentOf(pair.marker), marked = extentOf(pair.marked);
        EXPECT_LT(pair.markerAt.x + marker.minX, pair.markedAt.x + marked.minX);
        EXPECT_GT(pair.markerAt.x + marker.maxX, pair.markedAt.x + marked.maxX);
        EXPECT_LT(pair.markerAt.z + marker.minZ, pair.markedAt.z + marked.minZ);
        EXPECT_GT(pair.markerAt.z + marker.maxZ, pair.markedAt.z + marked.maxZ);
    }
}

}  // namespace
