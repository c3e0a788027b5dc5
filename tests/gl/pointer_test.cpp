// The pointer as a touch screen, a pen or a remote desktop moves it: the
// system's own pointer jumps from place to place, and the game's idea of the
// mouse, and the brush with it, follows it exactly.

#include "app/game_loop.h"
#include "app/input.h"
#include "support/fixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

#include <utility>

namespace {

// Puts the system's pointer at a place of the screen, as a device that
// reports where it is would.
void jumpPointerTo(int x, int y) {
#ifdef _WIN32
    SetCursorPos(x, y);
#else
    Display* x11 = XOpenDisplay(nullptr);
    ASSERT_NE(x11, nullptr);
    XWarpPointer(x11, None, DefaultRootWindow(x11), 0, 0, 0, 0, x, y);
    XCloseDisplay(x11);
#endif
}

class Pointer : public GameTest {
protected:
    void SetUp() override {
        skipHelpAtStart();
        GameTest::SetUp();
        runFrames(20);
    }
    // Frames until the game has heard of the pointer's place, at most a
    // second of the system's time.
    void runFramesUntilTheMouseIsAt(int x, int y) {
        for (int frame = 0; frame < 100 && (mouseX != x || mouseY != y); ++frame) {
            SDL_Delay(10);
            runFrames(1);
        }
        runFrames(2);
    }
};

TEST_F(Pointer, TheGameFollowsThePointerWhereverItJumps) {
    const int width = SDL_GetVideoSurface()->w, height = SDL_GetVideoSurface()->h;
    const std::pair<int, int> places[] = {{width - 1, height / 2},
                                          {width / 3, height / 4},
                                          {0, 0},
                                          {width * 3 / 4, height - 1},
                                          {width / 2 + 7, height / 2 - 5}};
    for (const auto& [x, y] : places) {
        SCOPED_TRACE(::testing::Message() << "the pointer at " << x << "," << y);
        jumpPointerTo(x, y);
        runFramesUntilTheMouseIsAt(x, y);
        EXPECT_EQ(mouseX, x);
        EXPECT_EQ(mouseY, y);
    }
}

}  // namespace
