/*
 * Checks the window and GL context the engine opens: the window size and caption, that a CPU
 * renderer gets no sample buffers, the fixed GL state, the projection, the transparent cursor,
 * screen edges, and that reads happen before the swap. Plain TEST cases exercise helpers that need
 * no window: the non-power-of-two texture check, the software-renderer check, perspectiveMatrix on
 * degenerate inputs, and the exit when video start-up fails. TEST_F cases read the fixture's
 * display and query live GL and SDL state.
 */
#include "app/display.h"
#include "app/game_loop.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace {

using DisplayTest = EngineTest;

TEST_F(DisplayTest, WindowHasTheDesktopSizeAndTheGameCaption) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    EXPECT_EQ(display->width, info->current_w);
    EXPECT_EQ(display->height, info->current_h);
    // The window follows the desktop, so these two checks hold only on a test display of that
    // size.
    EXPECT_EQ(display->width, 1920) << "the test display is 1920x1080";
    EXPECT_EQ(display->height, 1080);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "nimbletint");
    EXPECT_STREQ(icon, "nimbletint");
}

// A CPU renderer's window must hold no multisample buffers at all, not
// merely have multisampling switched off.
TEST_F(DisplayTest, ACpuRendererGetsAWindowWithoutSampleBuffers) {
    // glGetString can return null, which isSoftwareRenderer and the skip message both handle.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!isSoftwareRenderer(renderer))
        GTEST_SKIP() << "the renderer \"" << (renderer != nullptr ? renderer : "")
                     << "\" draws on a GPU, where the window keeps its sample buffers";
    EXPECT_FALSE(display->multisampled);
    // Both start at -1, so a query that writes nothing fails the zero checks.
    GLint sampleBuffers = -1, samples = -1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(sampleBuffers, 0);
    EXPECT_EQ(samples, 0);
}

TEST(TexturesOfAnySize, AreToldByTheVersionOrTheExtension) {
    // Before version 2.0 only the GL_ARB_texture_non_power_of_two extension counts; from 2.0 up
    // the version alone is enough, whatever the extension string holds.
    EXPECT_FALSE(hasNonPowerOfTwoTextures("1.1.0", "GL_EXT_bgra GL_ARB_multitexture"));
    EXPECT_FALSE(hasNonPowerOfTwoTextures("1.4 Mesa", nullptr));
    EXPECT_TRUE(hasNonPowerOfTwoTextures("1.5", "GL_ARB_texture_non_power_of_two"));
    EXPECT_TRUE(hasNonPowerOfTwoTextures("2.1 Mesa 22.3.6", ""));
    EXPECT_TRUE(hasNonPowerOfTwoTextures("4.5 (Compatibility Profile) Mesa 22.3.6", nullptr));
    // With no version and no extensions the answer is false.
    EXPECT_FALSE(hasNonPowerOfTwoTextures(nullptr, nullptr));
}

TEST(SoftwareRenderer, IsToldByTheRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The empty string and null both count as hardware.
    for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                   Case{"Mesa DRI Software Rasterizer", true}, Case{"GDI Generic", true},
                   Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                   Case{"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false},
                   Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
}

TEST_F(DisplayTest, FixedGlStateIsSet) {
    // Multisampling is enabled only when the display reports a multisampled window.
    EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE), display->multisampled ? GL_TRUE : GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GREATER);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.9f);
    // Prefilled with ones, so a query that writes nothing fails the zero checks.
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (float component : clear)
        EXPECT_EQ(component, 0);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Elements 2 and 3 of GL_VIEWPORT are the width and height.
    EXPECT_EQ(viewport[2], display->width);
    EXPECT_EQ(viewport[3], display->height);
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.6f);
}

// The pointer is shown, so that SDL keeps absolute positions in full screen,
// but as a cursor with nothing to draw.
TEST_F(DisplayTest, ThePointerIsShownFullyTransparent) {
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_Cursor* cursor = SDL_GetCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor, display->invisibleCursor);
    // SDL 1.2 cursor data and mask hold one bit per pixel, so a row takes w/8 bytes; a 16x16
    // cursor gives 2*16 = 32 bytes.
    const size_t bytes = size_t(cursor->area.w) / 8 * size_t(cursor->area.h);
    ASSERT_GT(bytes, 0u);
    EXPECT_TRUE(std::all_of(cursor->data, cursor->data + bytes, [](Uint8 b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(cursor->mask, cursor->mask + bytes, [](Uint8 b) { return b == 0; }));
}

TEST_F(DisplayTest, ProjectionMatchesGluPerspective) {
    GLfloat ours[16];
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, ours);
    // The push and pop leave the engine's projection in place, and the mode returns to modelview
    // for later tests.
    glPushMatrix();
    glLoadIdentity();
    // A 45 degree field of view, the window's aspect, and near and far planes at 0.1 and 250.
    gluPerspective(45, double(display->width) / display->height, 0.1, 250);
    GLfloat glus[16];
    glGetFloatv(GL_PROJECTION_MATRIX, glus);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours[i], glus[i], 1e-5f) << i;
}

TEST_F(DisplayTest, ScreenEdgesAtInterfaceDepth) {
    // Half the 45 degree field of view. tan 22.5° ≈ 0.4142, so at depth -39 the Y edge is
    // -39*0.4142 ≈ -16.15, and the X edge is -16.15*1920/1080 ≈ -28.72.
    float tangent = std::tan(22.5f * float(M_PI) / 180);
    EXPECT_NEAR(display->screenEdgeX(-39), -28.72f, 0.01f);
    EXPECT_NEAR(display->screenEdgeY(-39), -16.15f, 0.01f);
    EXPECT_NEAR(display->screenEdgeX(-17), -17 * (1920.0f / 1080) * tangent, 1e-4f);
    EXPECT_NEAR(display->screenEdgeY(-17), -17 * tangent, 1e-4f);
}

// The colour under the mouse is read from the frame being drawn, before the
// swap, whatever mode the window got: a multisampled mode whose drawing reads
// back only after the swap (as under SDL 1.2 over SDL 2) would give the colour
// of the frame before, so the display falls back to a plain one.
TEST_F(DisplayTest, WhatIsDrawnReadsBackBeforeTheSwap) {
    struct Case {
        const char* name;
        GLubyte red, green, blue;
    };
    const Case frames[] = {
        {"first frame, nothing shown yet", 200, 40, 10},
        {"after one swap", 10, 220, 90},
        {"the same colour again", 10, 220, 90},
        {"black after colours", 0, 0, 0},
        {"white", 255, 255, 255},
    };
    for (const Case& frame : frames) {
        SCOPED_TRACE(frame.name);
        // Each byte divided by 255 reads back as the same byte.
        glClearColor(frame.red / 255.0f, frame.green / 255.0f, frame.blue / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Prefilled with values no case uses, so a read that writes nothing fails.
        GLubyte pixel[3] = {1, 2, 3};
        glReadPixels(display->width / 2, display->height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     pixel);
        EXPECT_EQ(pixel[0], frame.red);
        EXPECT_EQ(pixel[1], frame.green);
        EXPECT_EQ(pixel[2], frame.blue);
        // Swapping after each read makes every later case a frame that follows a swap.
        display->swapBuffers();
    }
    // Restores the black clear colour that FixedGlStateIsSet checks for.
    glClearColor(0, 0, 0, 0);
}

TEST(DisplayFailure, VideoInitialisationFailureIsReported) {
    // The block runs in a child process, so the bogus SDL_VIDEODRIVER never reaches the other
    // tests; it must exit with code 1 and print the message.
    EXPECT_EXIT(
        {
            setEnvironment("SDL_VIDEODRIVER", "no_such_driver");
            Display failing;
        },
        ::testing::ExitedWithCode(1), "Video initialization failed: ");
}

TEST(PerspectiveMatrix, DegenerateInputsLeaveTheMatrixAlone) {
    // Only element 0 becomes 7 and the rest are zero. Equal near and far, a zero field of view and
    // a zero aspect must each return false and leave it as it was.
    float matrix[16] = {7};
    EXPECT_FALSE(perspectiveMatrix(45, 1, 5, 5, matrix));
    EXPECT_FALSE(perspectiveMatrix(0, 1, 0.1f, 250, matrix));
    EXPECT_FALSE(perspectiveMatrix(45, 0, 0.1f, 250, matrix));
    EXPECT_EQ(matrix[0], 7);
}

}  // namespace
