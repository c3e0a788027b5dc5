#include "app/display.h"

#include "platform/back_buffer.h"
#include "resources/texture.h"
#include "scene/draw_pass.h"
#include "scene/picture_cache.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Display* display = nullptr;
bool playInWindow = false;

namespace {

// The height of screen the large interface art is drawn for; on a lower
// screen it is held smaller, at no loss the screen can show.
constexpr double kLargeArtScreenHeight = 1080;
constexpr float kFieldOfView = 45.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 250.0f;
constexpr int kInvisibleCursorSize = 16;
// A window is at most this large, and leaves this much of the desktop for its
// frame, the title bar and a taskbar.
constexpr WindowSize kLargestWindow{1280, 720};
constexpr int32_t kFrameRoomX = 64, kFrameRoomY = 120;

[[noreturn]] void failVideo(const char* format) {
    std::fprintf(stderr, format, SDL_GetError());
    std::exit(1);
}

void requestGlAttributes(bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, multisample ? 1 : 0);
}

void setFixedGlState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.9f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions != nullptr && std::strstr(extensions, "GL_EXT_separate_specular_color")) {
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void multiply(const float a[16], const float b[16], float out[16]) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
    }
}

// Inverse by the adjugate divided by the determinant, as GLU computes it.
bool invert(const float m[16], float out[16]) {
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant == 0)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / determinant;
    return true;
}

void loadProjection(float aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float perspective[16];
    if (perspectiveMatrix(kFieldOfView, aspect, kNearPlane, kFarPlane, perspective)) {
        glMultMatrixf(perspective);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

bool perspectiveMatrix(float fovyDegrees, float aspect, float zNear, float zFar, float out[16]) {
    float radians = fovyDegrees / 2 * static_cast<float>(M_PI) / 180;
    float deltaZ = zFar - zNear;
    float sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return false;
    float cotangent = std::cos(radians) / sine;
    for (int i = 0; i < 16; ++i)
        out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    out[0] = cotangent / aspect;
    out[5] = cotangent;
    out[10] = -(zFar + zNear) / deltaZ;
    out[11] = -1;
    out[14] = -2 * zNear * zFar / deltaZ;
    out[15] = 0;
    return true;
}

bool unprojectPoint(float windowX, float windowY, float windowZ, const float modelView[16],
                    const float projection[16], const int viewport[4], float out[3]) {
    float product[16];
    float inverse[16];
    multiply(projection, modelView, product);
    if (!invert(product, inverse))
        return false;
    float in[4] = {2 * (windowX - viewport[0]) / viewport[2] - 1,
                   2 * (windowY - viewport[1]) / viewport[3] - 1, 2 * windowZ - 1, 1};
    float result[4];
    for (int row = 0; row < 4; ++row) {
        result[row] = 0;
        for (int column = 0; column < 4; ++column) {
            result[row] += inverse[column * 4 + row] * in[column];
        }
    }
    if (result[3] == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = result[i] / result[3];
    return true;
}

WindowSize windowSizeFor(int32_t desktopWidth, int32_t desktopHeight) {
    int32_t width = std::min(kLargestWindow.width, desktopWidth - kFrameRoomX);
    int32_t height = std::min(kLargestWindow.height, desktopHeight - kFrameRoomY);
    width = std::min(width, height * 16 / 9) / 16 * 16;
    width = std::max(width, 320);
    return {width, width * 9 / 16};
}

bool hasNonPowerOfTwoTextures(const char* version, const char* extensions) {
    if (version != nullptr && std::atoi(version) >= 2)
        return true;
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
}

bool isSoftwareRenderer(const char* renderer) {
    if (renderer == nullptr)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"}) {
        if (std::strstr(renderer, name) != nullptr)
            return true;
    }
    return false;
}

Display::Display() {
    // Under SDL 1.2 over SDL 2 (sdl12-compat) an OpenGL window normally draws
    // into an off-screen buffer that the library scales to the screen; when it
    // is multisampled, reading pixels before the swap gives the frame before,
    // so the colour under the mouse would lag by a frame. The window is always
    // the desktop's size, so no scaling is needed: draw to the window itself.
    // Real SDL 1.2 ignores the variable.
    static char noScaling[] = "SDL12COMPAT_OPENGL_SCALING=0";
    SDL_putenv(noScaling);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        failVideo("Video initialization failed: %s\n");

    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    desktopWidth = info->current_w;
    desktopHeight = info->current_h;
    hardwareBlits = info->blit_hw != 0;
    openWindow(true);

    // The brush is the pointer, so the system's is not seen. It is shown as a
    // fully transparent cursor rather than hidden: SDL 1.2 turns a hidden
    // pointer in a full-screen window into motion summed from the screen's
    // centre, where a touch screen, a pen or a remote desktop, which report
    // where they are, would land somewhere else.
    static const Uint8 kNothing[kInvisibleCursorSize * kInvisibleCursorSize / 8] = {};
    invisibleCursor = SDL_CreateCursor(const_cast<Uint8*>(kNothing), const_cast<Uint8*>(kNothing),
                                       kInvisibleCursorSize, kInvisibleCursorSize, 0, 0);
    if (invisibleCursor != nullptr) {
        SDL_SetCursor(invisibleCursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

// Sets the video mode for the whole screen or a window, as playInWindow says,
// and everything the GL context holds of the game's state. The first time the
// multisampled mode is tried; later the window keeps the mode it got.
void Display::openWindow(bool firstTime) {
    width = desktopWidth;
    height = desktopHeight;
    Uint32 flags = SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT;
    if (playInWindow) {
        const WindowSize window = windowSizeFor(width, height);
        width = window.width;
        height = window.height;
    } else {
        flags |= SDL_FULLSCREEN;
    }
    if (hardwareBlits)
        flags |= SDL_HWACCEL;

    if (firstTime) {
        requestGlAttributes(true);
        multisampled = SDL_SetVideoMode(width, height, 32, flags) != nullptr;
        // Without a GPU four samples a pixel cost about 28 MB at 1280x720 and
        // most of each frame's fill, for edges that the outlines' and the
        // art's own soft edges already smooth: such a renderer gets the plain
        // mode.
        if (multisampled &&
            isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
            // A window keeps the pixel format it was made with: start the video anew.
            multisampled = false;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
                failVideo("Video initialization failed: %s\n");
        }
    }
    if (!firstTime || !multisampled) {
        requestGlAttributes(multisampled);
        if (SDL_SetVideoMode(width, height, 32, flags) == nullptr) {
            failVideo("Video mode set failed: %s\n");
        }
    }
    // On by default in GL; said either way so that the state tells the mode.
    if (multisampled)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);

    setFixedGlState();
    choosePictureCopy(multisampled);
    // On a CPU renderer a frame's pixels are its cost: where the window can
    // show parts of a back buffer that it keeps, a frame that changed a little
    // draws and shows only that. A GPU keeps its swaps (and their sync to the
    // screen's refresh).
    sizeSettled = false;
    keepsBackBuffer = isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) &&
                      canShowBackBufferParts();

    if (height == 0)
        height = 1;
    largePictureScale = std::min(1.0, double(height) / kLargeArtScreenHeight);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    glViewport(0, 0, width, height);
    loadProjection(aspect);

    float modelView[16];
    float projection[16];
    int viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    unprojectPoint(0, 0, -1, modelView, projection, viewport, viewCorner);
}

void Display::reopen() {
    openWindow(false);
    if (invisibleCursor != nullptr) {
        SDL_SetCursor(invisibleCursor);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

Display::~Display() {
    if (invisibleCursor != nullptr)
        SDL_FreeCursor(invisibleCursor);
    SDL_Quit();
}

float Display::screenEdgeX(float depth) const {
    return viewCorner[0] * depth / viewCorner[2];
}

float Display::screenEdgeY(float depth) const {
    return viewCorner[1] * depth / viewCorner[2];
}

bool Display::swapBuffers() {
    if (keepsBackBuffer && sizeSettled) {
        showBackBufferPart(0, 0, width, height);
        return true;
    }
    SDL_GL_SwapBuffers();
    sizeSettled = true;
    return false;
}

void Display::showPart(const ScreenRect& part) const {
    showBackBufferPart(part.x, part.y, part.width, part.height);
}

void setupLighting() {
    const GLfloat ambient[] = {0.22f, 0.22f, 0.22f, 1.0f};
    const GLfloat diffuse[] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat specular[] = {0.7f, 0.7f, 0.7f, 1.0f};
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

void lightingCallback(int phase, int /*argument*/) {
    if (phase >= 1 && phase <= 4)
        walkLit = phase == 1 || phase == 3;
}
