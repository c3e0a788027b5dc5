#pragma once

#include <cstdint>

struct SDL_Cursor;

// A rectangle of window pixels, from the lower-left corner as GL counts them.
struct ScreenRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The one OpenGL window, full screen at the desktop's size or a window, its
// fixed GL state and projection, and the numbers the game needs to lay items
// out against the screen edges.
struct Display {
    int32_t width = 0;   // window width in pixels: the desktop width
    int32_t height = 0;  // window height in pixels: the desktop height, at least 1
    // A point on the ray from the eye through the window's lower-left corner,
    // in eye coordinates; only its ratios x/z and y/z are used.
    float viewCorner[3] = {0, 0, 0};
    bool multisampled =
        false;  // the 4x multisampled mode was granted and kept (not on a CPU renderer)
    SDL_Cursor* invisibleCursor = nullptr;        // the system pointer, shown but fully transparent
    int32_t desktopWidth = 0, desktopHeight = 0;  // before the game set a mode
    bool hardwareBlits = false;
    // Frames are shown from a back buffer that is never swapped, so it still
    // holds the last frame drawn: a CPU renderer whose window can show a part.
    bool keepsBackBuffer = false;
    // A swap has shown a frame since the window was opened. The renderer
    // learns a new window's size at a swap: showing a part before that would
    // read past the back buffer it still has.
    bool sizeSettled = false;

    // Opens the window (full screen at the desktop size, or a window of
    // windowSizeFor the desktop when playInWindow is set) and sets the GL
    // state; on failure prints the reason on standard error and ends the
    // process with status 1.
    Display();
    ~Display();  // shuts SDL down

    // Sets the video mode again, for the whole screen or a window as
    // playInWindow now says. The GL context may be lost on the way: what it
    // held of the game's state is set again, but textures are the caller's.
    void reopen();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // x and y of the window's lower-left corner ray at an eye-space depth
    // (negative in front of the eye).
    float screenEdgeX(float depth) const;
    float screenEdgeY(float depth) const;

    // Shows the whole frame drawn in the back buffer; true when the back
    // buffer still holds it, false after a swap, which leaves it undefined.
    bool swapBuffers();
    // Shows only a part of the frame; for a back buffer that is kept.
    void showPart(const ScreenRect& part) const;

private:
    void openWindow(bool firstTime);
};

// Globals of the display.
extern Display* display;   // the window and GL context, from start-up to shutdown
extern bool playInWindow;  // a window rather than the whole screen (--windowed)

// The window's size on a desktop of this size: 1280x720, or the largest 16:9
// size below it that leaves room for the window's frame.
struct WindowSize {
    int32_t width = 0, height = 0;
};
WindowSize windowSizeFor(int32_t desktopWidth, int32_t desktopHeight);

// Whether the GL_VERSION and GL_EXTENSIONS strings promise textures of any
// size (OpenGL 2.0, or the ARB extension); OpenGL 1.1 alone does not.
bool hasNonPowerOfTwoTextures(const char* version, const char* extensions);

// Whether a GL_RENDERER string names a renderer that draws on the CPU.
bool isSoftwareRenderer(const char* renderer);

// Light 0 and the light model; lighting itself is switched per subtree.
void setupLighting();

// Draw callback that lights a node's own sub-meshes (phases 1, 2) and each of
// its children (phases 3, 4): the walk records them as lit.
void lightingCallback(int phase, int argument);

// Single-precision equivalents of gluPerspective and gluUnProject. The
// perspective returns false, leaving `out` untouched, where gluPerspective
// would return early (far == near, sine of half the angle 0, or aspect 0).
bool perspectiveMatrix(float fovyDegrees, float aspect, float zNear, float zFar, float out[16]);
bool unprojectPoint(float windowX, float windowY, float windowZ, const float modelView[16],
                    const float projection[16], const int viewport[4], float out[3]);
