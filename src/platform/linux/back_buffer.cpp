/*
 * Shows part of the back buffer on X11 through glXCopySubBufferMESA. canShowBackBufferParts must
 * run with the GL context current before showBackBufferPart. It checks for the extension and keeps
 * the resolved function in copySubBuffer, which stays null when any step fails, and then
 * showBackBufferPart does nothing.
 */
#include "platform/back_buffer.h"

#include <GL/glx.h>
#include <SDL.h>

#include <cstring>

namespace {

using CopySubBuffer = void (*)(::Display*, GLXDrawable, int, int, int, int);
CopySubBuffer copySubBuffer = nullptr;

// The extension string is space-separated, so a hit counts only when a space or the string's edge
// bounds both its ends. A hit inside a longer name such as "GLX_MESA_copy_sub_buffer_x" is
// skipped, and the search resumes past it.
bool namesExtension(const char* extensions, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

bool canShowBackBufferParts() {
    copySubBuffer = nullptr;
    ::Display* connection = glXGetCurrentDisplay();
    if (connection == nullptr || glXGetCurrentDrawable() == 0)
        return false;  // no GLX context: SDL over EGL, say
    const char* extensions = glXQueryExtensionsString(connection, DefaultScreen(connection));
    if (extensions == nullptr || !namesExtension(extensions, "GLX_MESA_copy_sub_buffer"))
        return false;
    void* address = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
    // Going through uintptr_t turns the object pointer SDL returns into a function pointer.
    copySubBuffer = reinterpret_cast<CopySubBuffer>(reinterpret_cast<uintptr_t>(address));
    return copySubBuffer != nullptr;
}

void showBackBufferPart(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (copySubBuffer != nullptr && width > 0 && height > 0)
        copySubBuffer(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, width, height);
}
