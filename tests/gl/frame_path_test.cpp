// The one path a frame takes: the walk records, the back end draws, and a
// still screen draws nothing. A picture that stays is put back from its
// cache, exactly as drawn, each way a renderer may keep it; an expose draws
// one frame; a generated texture keeps frames coming; a frame where only the
// brush moved draws and shows only its old and new places, and the screen
// shows what a frame drawn whole would, unless the window was uncovered or
// tiles were drawn where the frame was; and a frame, still or with the mouse
// moving, allocates nothing.

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "resources/procedural_texture.h"
#include "scene/draw_pass.h"
#include "scene/enlarged_draw.h"
#include "scene/picture_cache.h"
#include "scene/scene_node.h"
#include "support/allocation_probe.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#ifndef _WIN32
// Xlib names its connection Display, as the game names its window.
#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Display
#endif

namespace {

// The window's pixels as the X server shows them, bottom row first as GL
// reads them; empty where they cannot be read.
std::vector<uint8_t> screenAsShown() {
    std::vector<uint8_t> pixels;
#ifndef _WIN32
    XDisplay* x11 = XOpenDisplay(nullptr);
    if (x11 == nullptr)
        return pixels;
    XImage* image = XGetImage(x11, DefaultRootWindow(x11), 0, 0, unsigned(display->width),
                              unsigned(display->height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        pixels.reserve(size_t(display->width) * size_t(display->height) * 3);
        for (int y = display->height - 1; y >= 0; --y) {
            for (int x = 0; x < display->width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                pixels.push_back(uint8_t((pixel & image->red_mask) >> 16));
                pixels.push_back(uint8_t((pixel & image->green_mask) >> 8));
                pixels.push_back(uint8_t(pixel & image->blue_mask));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(x11);
#endif
    return pixels;
}

class FramePath : public PlayTest {
protected:
    void SetUp() override {
        skipHelpAtStart();
        PlayTest::SetUp();
        runFrames(200);  // built, grown in and eased
        moveMouseTo(display->width / 2, display->height / 2);
        runFrames(5);
    }
    void TearDown() override {
        frameDrawnHook = nullptr;
        skipStillFrames = true;
        PlayTest::TearDown();
    }
    // Frames drawn while the loop runs `count` iterations.
    uint64_t framesDrawnIn(int count) {
        const uint64_t before = framesDrawn;
        runFrames(count);
        return framesDrawn - before;
    }
    static void pushEvent(Uint8 type) {
        SDL_Event event = {};
        event.type = type;
        SDL_PushEvent(&event);
    }
};

TEST_F(FramePath, AStillScreenDrawsNothingAndAnExposeDrawsOneFrame) {
    EXPECT_EQ(framesDrawnIn(30), 0u);
    pushEvent(SDL_VIDEOEXPOSE);
    EXPECT_EQ(framesDrawnIn(30), 1u);
    pushEvent(SDL_ACTIVEEVENT);
    EXPECT_EQ(framesDrawnIn(30), 1u);
}

// Whatever way the renderer keeps the picture, a frame put back from the
// cache shows exactly what the frame drawn from the records showed.
TEST_F(FramePath, ThePictureComesBackFromItsCacheExactlyAsDrawn) {
    const PictureCopy chosen = pictureCopyWay;
    frameDrawnHook = captureDrawnFrame;
    skipStillFrames = false;
    runFrames(1);
    const std::vector<uint8_t> drawnWhole = lastDrawnFrame;
    skipStillFrames = true;
    struct Way {
        const char* name;
        PictureCopy copy;
        bool powerOfTwo;
    };
    for (const Way& way :
         {Way{"a blit", PictureCopy::blit, false}, Way{"a texture", PictureCopy::texture, false},
          Way{"a power-of-two texture", PictureCopy::texture, true}}) {
        if (way.copy == PictureCopy::blit && chosen != PictureCopy::blit)
            continue;  // this renderer cannot blit
        SCOPED_TRACE(way.name);
        clearPictureCache();
        pictureCopyWay = way.copy;
        pictureTextureNeedsPowerOfTwo = way.powerOfTwo;
        uint64_t putBack = 0;
        for (int frame = 0; frame < 3; ++frame) {
            putBack = pictureCache.timesPutBack;
            pushEvent(SDL_VIDEOEXPOSE);  // drawn, though nothing changed
            runFrames(1);
        }
        EXPECT_EQ(pictureCache.timesPutBack, putBack + 1) << "the last frame came from the cache";
        EXPECT_TRUE(lastDrawnFrame == drawnWhole);
    }
    clearPictureCache();
    pictureCopyWay = chosen;
    pictureTextureNeedsPowerOfTwo = false;
}

// The brush moves over a still picture: each frame puts the picture back
// where the brush was and draws it where it is, over the frame before, and
// shows only that part. The screen and the frame then match a frame drawn
// whole; an uncovered window is shown whole.
TEST_F(FramePath, AFrameWhereOnlyTheBrushMovedShowsAsIfDrawnWhole) {
    if (!display->keepsBackBuffer)
        GTEST_SKIP() << "this renderer swaps every frame whole";
    frameDrawnHook = captureDrawnFrame;
    const int32_t left = display->width * 2 / 5, top = display->height / 3;
    const uint64_t inPartBefore = framesDrawnInPart;
    for (int step = 0; step < 24; ++step)
        moveMouseTo(left + step * 17, top + (step % 5) * 23);
    runFrames(3);  // the brush follows the mouse a frame later
    EXPECT_GE(framesDrawnInPart - inPartBefore, 20u) << "the brush's frames were drawn in part";
    const std::vector<uint8_t> drawnInPart = lastDrawnFrame;
    const std::vector<uint8_t> shownInPart = screenAsShown();

    const uint64_t inPart = framesDrawnInPart;
    pushEvent(SDL_VIDEOEXPOSE);
    runFrames(1);
    EXPECT_EQ(framesDrawnInPart, inPart) << "an uncovered window is drawn and shown whole";
    skipStillFrames = false;  // drawn whole, the picture from its records
    runFrames(1);
    EXPECT_TRUE(drawnInPart == lastDrawnFrame) << "the frame drawn in part";
    const std::vector<uint8_t> shownWhole = screenAsShown();
    ASSERT_FALSE(shownWhole.empty());
    EXPECT_TRUE(shownInPart == shownWhole) << "the screen after frames drawn in part";
}

// A picture kept to a file is drawn tile by tile where the frame was: the
// frame after it is drawn whole, not over the tiles.
TEST_F(FramePath, TheFrameAfterTilesDrawnInTheBackBufferIsDrawnWhole) {
    if (!display->keepsBackBuffer)
        GTEST_SKIP() << "this renderer swaps every frame whole";
    frameDrawnHook = captureDrawnFrame;
    const WindowArea area{0, 0, double(display->width), double(display->height)};
    drawEnlarged(frameRecords.picture, area, 64, 64, 64, Rgb{1, 0, 1});
    const uint64_t inPart = framesDrawnInPart;
    moveMouseTo(display->width / 2 + 9, display->height / 2 + 4);
    EXPECT_EQ(framesDrawnInPart, inPart) << "the frame after the tiles";
    runFrames(3);  // the brush follows the mouse a frame later
    const std::vector<uint8_t> afterTiles = lastDrawnFrame;
    pushEvent(SDL_VIDEOEXPOSE);
    runFrames(1);
    EXPECT_TRUE(afterTiles == lastDrawnFrame);
}

TEST_F(FramePath, StillAndMovingFramesAllocateNothing) {
    runFrames(40);  // every list has grown to its size
    for (int frame = 0; frame < 40; ++frame)
        moveMouseTo(display->width / 2 + frame % 7, display->height / 2);
    const size_t before = allocationCount();
    runFrames(30);
    EXPECT_EQ(allocationCount(), before) << "still frames";
    const uint64_t drawnBefore = framesDrawn;
    for (int frame = 0; frame < 30; ++frame)
        moveMouseTo(display->width / 2 + frame % 7, display->height / 2);
    EXPECT_EQ(framesDrawn - drawnBefore, 30u);
    EXPECT_EQ(allocationCount(), before) << "frames where the mouse moved";
}

using GeneratedTexture = EngineTest;

// A generated texture changes every frame without its records changing.
TEST_F(GeneratedTexture, KeepsFramesComing) {
    MeshSpec plasma = rectangleMesh(-5, -5, 5, 5, 0, "p#Plasma32x16,10,20,30");
    writeFile("plasma.pak", writePak({{"plasma", writeModel({plasma})}}));
    auto* node = new SceneNode;
    node->addModel("plasma.pak", "plasma");
    pictureRoot->addChild(node);
    runFrames(3);
    const uint64_t before = framesDrawn;
    runFrames(20);
    EXPECT_EQ(framesDrawn - before, 20u);
    node->requestRelease();
    runFrames(3);
    EXPECT_TRUE(proceduralTextures.generators.empty());
    const uint64_t still = framesDrawn;
    runFrames(20);
    EXPECT_EQ(framesDrawn - still, 0u) << "still once the generated texture is gone";
}

}  // namespace
