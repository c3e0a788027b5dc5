#include "app/input.h"

#include <algorithm>

int32_t mouseX = 0;
int32_t mouseY = 0;
bool leftHeld = false;
bool leftPressed = false;
bool leftLatch = false;
bool keyPressed = false;
bool keyConsumed = false;
SDL_KeyboardEvent lastKey = {};
bool windowCloseRequested = false;
bool eventArrived = false;
bool windowUncovered = false;

void clearFrameInput() {
    keyPressed = false;
    leftPressed = false;
    eventArrived = false;
    windowUncovered = false;
}

void applyInputEvent(const SDL_Event& event) {
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        leftHeld = true;
        if (!leftLatch) {
            leftPressed = true;
            leftLatch = true;
        }
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        leftHeld = false;
        leftLatch = false;
    } else if (event.type == SDL_MOUSEMOTION) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    } else if (event.type == SDL_KEYDOWN) {
        keyPressed = true;
        keyConsumed = false;
        lastKey = event.key;
    } else if (event.type == SDL_QUIT) {
        // A window-manager close or the session ending: the loop saves and
        // quits, so that a player never loses progress by closing the window.
        windowCloseRequested = true;
    }
}

namespace {

// Events held back to the next frame, in order; a flood beyond this many is
// applied at once rather than lost.
constexpr size_t kMostHeldEvents = 64;
SDL_Event heldEvents[kMostHeldEvents];
size_t heldCount = 0;
SDL_Event replayed[kMostHeldEvents];

bool isLeftButton(const SDL_Event& event, Uint8 type) {
    return event.type == type && event.button.button == SDL_BUTTON_LEFT;
}

bool waits(const SDL_Event& event, PointerPlace pick) {
    if (heldCount > 0)
        return true;
    if (isLeftButton(event, SDL_MOUSEBUTTONDOWN) && !leftLatch)
        return event.button.x != pick.x || event.button.y != pick.y;
    return isLeftButton(event, SDL_MOUSEBUTTONUP) && leftPressed;
}

}  // namespace

void takeInputEvent(const SDL_Event& event, PointerPlace pick) {
    // Any event, an uncovered window included, asks for a fresh frame.
    eventArrived = true;
    if (event.type == SDL_VIDEOEXPOSE || event.type == SDL_ACTIVEEVENT ||
        event.type == SDL_VIDEORESIZE)
        windowUncovered = true;
    if (heldCount == kMostHeldEvents || !waits(event, pick)) {
        applyInputEvent(event);
        return;
    }
    if (heldCount == 0 && isLeftButton(event, SDL_MOUSEBUTTONDOWN)) {
        // This frame's pick is made where the press happened.
        mouseX = event.button.x;
        mouseY = event.button.y;
    }
    heldEvents[heldCount++] = event;
}

void pumpEvents() {
    const PointerPlace pick{mouseX, mouseY};
    const size_t count = heldCount;
    std::copy(heldEvents, heldEvents + count, replayed);
    heldCount = 0;
    for (size_t i = 0; i < count; ++i)
        takeInputEvent(replayed[i], pick);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        takeInputEvent(event, pick);
}

bool isKeyPressed(int sym) {
    return keyPressed && !keyConsumed && static_cast<int>(lastKey.keysym.sym) == sym;
}

bool consumeKey() {
    keyConsumed = true;
    return true;
}

void resetInput() {
    mouseX = mouseY = 0;
    leftHeld = leftPressed = leftLatch = false;
    keyPressed = keyConsumed = false;
    lastKey = {};
    windowCloseRequested = false;
    eventArrived = false;
    windowUncovered = false;
    heldCount = 0;
}
