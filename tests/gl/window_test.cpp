// F11 trades the whole screen for a window and back. The window is opened
// anew, which may cost the GL context, so every texture is made again: a page
// shown in the window and then on the whole screen again looks exactly as it
// did before.

#include "app/display.h"
#include "app/game_loop.h"
#include "game/game_screen.h"
#include "scene/picture_cache.h"
#include "scene/scene_node.h"
#include "support/fixtures.h"
#include "ui/dialog_flags.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <numeric>
#include <vector>

namespace {

class WindowSwitch : public PlayTest {
protected:
    // The built interface and first page, whose textures a lost context takes
    // with it; the stand-ins draw without textures.
    void startUp() override {
        for (const char* name : {"interface.pak", "langall.pak", "langen.pak", "page01.pak"})
            std::filesystem::copy_file(std::filesystem::path(NIMBLETINT_DATA_DIR) / name, name,
                                       std::filesystem::copy_options::overwrite_existing);
        PlayTest::startUp();
    }
    void SetUp() override {
        skipHelpAtStart();
        PlayTest::SetUp();
        frameDrawnHook = captureDrawnFrame;
        runFrames(200);  // built, grown in and eased
    }
    void TearDown() override {
        frameDrawnHook = nullptr;
        PlayTest::TearDown();
        playInWindow = false;
    }
    // A frame drawn whole, once the button row has settled again.
    std::vector<uint8_t> settledFrame() {
        runFrames(200);
        forgetDrawnFrames();
        runFrames(1);
        return lastDrawnFrame;
    }
};

TEST_F(WindowSwitch, F11OpensAWindowAndGoesBackToTheWholeScreenAsBefore) {
    const std::vector<uint8_t> before = settledFrame();
    const int32_t desktopWidth = display->width, desktopHeight = display->height;

    pressKey(SDLK_F11);
    const WindowSize window = windowSizeFor(desktopWidth, desktopHeight);
    EXPECT_TRUE(playInWindow);
    EXPECT_EQ(display->width, window.width);
    EXPECT_EQ(display->height, window.height);
    const std::vector<uint8_t> inTheWindow = settledFrame();
    ASSERT_EQ(inTheWindow.size(), size_t(window.width) * size_t(window.height) * 3);

    pressKey(SDLK_F11);
    EXPECT_FALSE(playInWindow);
    EXPECT_EQ(display->width, desktopWidth);
    EXPECT_EQ(display->height, desktopHeight);
    EXPECT_TRUE(settledFrame() == before) << "the page and the buttons look as they did";
}

// Where opening the window anew costs the GL context (it does on Windows),
// every texture comes back under its own name as it was.
TEST_F(WindowSwitch, TexturesLostWithTheContextAreMadeAgainAsTheyWere) {
    const std::vector<uint8_t> before = settledFrame();
    std::vector<GLuint> everyName(4096);
    std::iota(everyName.begin(), everyName.end(), 1);
    glDeleteTextures(GLsizei(everyName.size()), everyName.data());
    clearPictureCache();
    makeContextStateAgain();
    EXPECT_TRUE(settledFrame() == before);
}

// A window is always 16:9; a desktop of another shape has its edges elsewhere,
// and the buttons move to them.
TEST_F(WindowSwitch, TheButtonRowStandsAtTheEdgesOfADesktopOfAnotherShape) {
    pressKey(SDLK_F11);
    runFrames(200);
    display->desktopWidth = 1440;  // a 4:3 desktop
    pressKey(SDLK_F11);
    runFrames(200);
    ASSERT_EQ(display->width, 1440);
    ASSERT_NE(controlsNode, nullptr);
    for (const SceneNode* button : controlsNode->children) {
        const auto [x, y] = screenPointOf(*button);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, display->width);
        EXPECT_GE(y, 0);
        EXPECT_LT(y, display->height);
    }
}

TEST_F(WindowSwitch, F11DoesNothingWhileADialogIsOpen) {
    pressKey(SDLK_F1);  // the help screen
    ASSERT_TRUE(dialogOpen);
    pressKey(SDLK_F11);
    EXPECT_FALSE(playInWindow);
    EXPECT_EQ(display->width, SDL_GetVideoInfo()->current_w);
}

}  // namespace
