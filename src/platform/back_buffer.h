#pragma once

#include <cstdint>

// Showing a part of the back buffer while keeping all of it, so that the next
// frame can draw over the last one and show only what changed. X11 has it
// (GLX_MESA_copy_sub_buffer, which a swap-free present needs: after a swap the
// back buffer's contents are undefined); Windows has no such call.

// Whether the current GL context's window can show parts of its back buffer.
bool canShowBackBufferParts();

// Shows the rectangle of the back buffer (window pixels, origin at the lower
// left) in the window; the back buffer keeps its contents.
void showBackBufferPart(int32_t x, int32_t y, int32_t width, int32_t height);
