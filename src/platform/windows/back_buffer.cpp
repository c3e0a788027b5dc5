#include "platform/back_buffer.h"

// WGL has no call that shows part of the back buffer and promises to keep it:
// every frame is drawn whole and swapped.
bool canShowBackBufferParts() {
    return false;
}

void showBackBufferPart(int32_t, int32_t, int32_t, int32_t) {}
