/*
 * Keeps the picture layer's pixels together with the records that drew them, so a later frame
 * whose picture records match can copy the pixels back instead of drawing them. choosePictureCopy
 * picks blit or texture once the context exists. cachePicture goes through cacheFits, which makes
 * GL objects for the current screen size, then copies the back buffer in and stores the records.
 * pictureCacheShows compares new records with the stored ones, and drawCachedPicture or
 * drawCachedPicturePart copies back. When making objects fails, pictureCopyWay drops from blit to
 * texture to none and stays there until choosePictureCopy runs again.
 */
#include "scene/picture_cache.h"

#include "app/display.h"

#include <GL/glext.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

PictureCache pictureCache;
PictureCopy pictureCopyWay = PictureCopy::texture;
bool pictureTextureNeedsPowerOfTwo = false;

namespace {

// The framebuffer calls, under their core names or with the EXT suffix.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};
FramebufferCalls calls;

template <typename Function>
bool load(Function& function, const char* name, const char* suffix) {
    // Looks up the name with the suffix appended, e.g. glBlitFramebuffer plus EXT, and goes
    // through uintptr_t to turn the address into a function pointer.
    void* address = SDL_GL_GetProcAddress((std::string(name) + suffix).c_str());
    function = reinterpret_cast<Function>(reinterpret_cast<uintptr_t>(address));
    return function != nullptr;
}

// The && chain stops at the first call not found and answers false; pointers loaded before it stay
// set.
bool loadFramebufferCalls(const char* suffix) {
    return load(calls.genFramebuffers, "glGenFramebuffers", suffix) &&
           load(calls.deleteFramebuffers, "glDeleteFramebuffers", suffix) &&
           load(calls.bindFramebuffer, "glBindFramebuffer", suffix) &&
           load(calls.framebufferTexture2D, "glFramebufferTexture2D", suffix) &&
           load(calls.checkFramebufferStatus, "glCheckFramebufferStatus", suffix) &&
           load(calls.blitFramebuffer, "glBlitFramebuffer", suffix);
}

bool hasExtension(const char* extensions, const char* name) {
    return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

bool canBlit(const char* version, const char* extensions) {
    // atoi reads the leading major number, so a version string starting with 3.3 counts as 3; core
    // names serve from 3 on or with the ARB extension, while EXT names need both EXT extensions.
    if ((version != nullptr && std::atoi(version) >= 3) ||
        hasExtension(extensions, "GL_ARB_framebuffer_object"))
        return loadFramebufferCalls("");
    return hasExtension(extensions, "GL_EXT_framebuffer_object") &&
           hasExtension(extensions, "GL_EXT_framebuffer_blit") && loadFramebufferCalls("EXT");
}

int32_t powerOfTwoFrom(int32_t size) {
    // Smallest power of two not below size: 800 gives 1024, and 1 or less gives 1.
    int32_t power = 1;
    while (power < size)
        power *= 2;
    return power;
}

bool madeForThisScreen() {
    return pictureCache.screenWidth == display->width &&
           pictureCache.screenHeight == display->height;
}

// A texture of the window's own layout (blue first), so that a blit in or
// out can be a plain copy of rows.
bool makeFramebuffer() {
    const int32_t width = display->width, height = display->height;
    glGenTextures(1, &pictureCache.texture);
    glBindTexture(GL_TEXTURE_2D, pictureCache.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Exactly the screen's size, with no pixels given; blits copy one to one, so no power of two
    // is needed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    calls.genFramebuffers(1, &pictureCache.framebuffer);
    calls.bindFramebuffer(GL_FRAMEBUFFER, pictureCache.framebuffer);
    calls.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               pictureCache.texture, 0);
    const bool complete = calls.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Rebinding 0 returns drawing to the window; the sizes are stored even when incomplete, and
    // cacheFits then clears everything.
    calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
    pictureCache.width = width;
    pictureCache.height = height;
    return complete;
}

bool makeTexture() {
    int32_t width = display->width, height = display->height;
    if (pictureTextureNeedsPowerOfTwo) {
        width = powerOfTwoFrom(width);
        height = powerOfTwoFrom(height);
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The rounded size is what must fit: a 1920-wide screen needs 2048 where powers of two are
    // required.
    if (width > largest || height > largest)
        return false;
    glGenTextures(1, &pictureCache.texture);
    glBindTexture(GL_TEXTURE_2D, pictureCache.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    pictureCache.width = width;
    pictureCache.height = height;
    return true;
}

bool cacheObjectsMade() {
    // Each way checks the object it needs: the framebuffer for blit, the texture otherwise.
    return (pictureCopyWay == PictureCopy::blit ? pictureCache.framebuffer
                                                : pictureCache.texture) != 0;
}

// The cache's GL objects for this screen, made once. A way the renderer
// turns out not to manage gives way to the next.
bool cacheFits() {
    if (cacheObjectsMade() && madeForThisScreen())
        return true;
    // clearPictureCache resets the whole struct, records and counter included, so the screen size
    // is set again after it.
    clearPictureCache();
    pictureCache.screenWidth = display->width;
    pictureCache.screenHeight = display->height;
    if (pictureCopyWay == PictureCopy::blit && !makeFramebuffer()) {
        // A framebuffer that will not complete is thrown away, and the texture way is tried on the
        // same screen.
        clearPictureCache();
        pictureCache.screenWidth = display->width;
        pictureCache.screenHeight = display->height;
        pictureCopyWay = PictureCopy::texture;
    }
    if (pictureCopyWay == PictureCopy::texture && !makeTexture())
        pictureCopyWay = PictureCopy::none;
    return pictureCopyWay != PictureCopy::none;
}

void blit(GLuint from, GLuint to) {
    calls.bindFramebuffer(GL_READ_FRAMEBUFFER, from);
    calls.bindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const int32_t width = display->width, height = display->height;
    // Same rectangle on both sides, so pixels copy one to one from the lower-left corner;
    // framebuffer 0 is the window.
    calls.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void drawTextureQuad() {
    const auto width = float(display->width), height = float(display->height);
    // Fraction of the texture that holds the screen, e.g. 800 / 1024 = 0.78125; the rest is never
    // sampled.
    const float right = width / float(pictureCache.width);
    const float top = height / float(pictureCache.height);
    const float corners[6][3] = {{0, 0, 0}, {width, 0, 0},      {width, height, 0},
                                 {0, 0, 0}, {width, height, 0}, {0, height, 0}};
    const float texels[6][2] = {{0, 0}, {right, 0}, {right, top}, {0, 0}, {right, top}, {0, top}};
    const float normals[6][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per pixel, so the two triangles cover the window exactly.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    // Depth testing is off so the quad is not rejected by depth already there, and it is turned on
    // again after; lighting stays off.
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, pictureCache.texture);
    glColor4d(1, 1, 1, 1);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texels);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void choosePictureCopy(bool multisampled) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    pictureTextureNeedsPowerOfTwo = !hasNonPowerOfTwoTextures(version, extensions);
    // A blit cannot go into a multisampled window.
    pictureCopyWay =
        !multisampled && canBlit(version, extensions) ? PictureCopy::blit : PictureCopy::texture;
}

bool pictureCacheShows(const std::vector<DrawRecord>& picture) {
    return pictureCache.holdsPicture && madeForThisScreen() &&
           sameDrawing(picture, pictureCache.records);
}

bool cachePicture(const std::vector<DrawRecord>& picture) {
    // Cleared first, so any failure leaves the cache claiming no picture.
    pictureCache.holdsPicture = false;
    if (!cacheFits())
        return false;
    if (pictureCopyWay == PictureCopy::blit) {
        blit(0, pictureCache.framebuffer);
    } else {
        glBindTexture(GL_TEXTURE_2D, pictureCache.texture);
        // Copies the window's lower-left display-sized block into the texture's corner, which
        // drawTextureQuad's fractions address.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, display->width, display->height);
    }
    pictureCache.records = picture;
    pictureCache.holdsPicture = true;
    return true;
}

void drawCachedPicture() {
    // Counted on every put-back, whole or part.
    ++pictureCache.timesPutBack;
    if (pictureCopyWay == PictureCopy::blit)
        blit(pictureCache.framebuffer, 0);
    else
        drawTextureQuad();
}

void drawCachedPicturePart(const ScreenRect& part) {
    if (part.empty())
        return;
    glEnable(GL_SCISSOR_TEST);  // blits are cut to it too
    glScissor(part.x, part.y, part.width, part.height);
    drawCachedPicture();
    glDisable(GL_SCISSOR_TEST);
}

void clearPictureCache() {
    if (pictureCache.framebuffer != 0)
        calls.deleteFramebuffers(1, &pictureCache.framebuffer);
    if (pictureCache.texture != 0)
        glDeleteTextures(1, &pictureCache.texture);
    pictureCache = PictureCache{};
}
