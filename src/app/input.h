#pragma once

#include <SDL.h>

#include <cstdint>

// Polled input. The main loop drains SDL's event queue into these globals once
// per frame; handlers read them while their node is drawn.

// Globals of the input state.
extern int32_t mouseX;             // mouse x in window pixels, from the left edge
extern int32_t mouseY;             // mouse y in window pixels, from the top edge
extern bool leftHeld;              // the left button is down
extern bool leftPressed;           // the left button went down during this frame's events
extern bool leftLatch;             // a press was reported and the button is not yet released
extern bool keyPressed;            // a key went down during this frame's events
extern bool keyConsumed;           // a handler took this frame's key
extern SDL_KeyboardEvent lastKey;  // the frame's last key-down event
extern bool windowCloseRequested;  // the desktop asked the window to close
extern bool eventArrived;          // SDL delivered any event during this frame's pump
extern bool windowUncovered;       // ...among them an expose or activation: show the whole frame

// Clears the flags that live for one frame; run at the top of each iteration.
void clearFrameInput();

// Applies one event to the input state; other events are ignored.
void applyInputEvent(const SDL_Event& event);

// Takes one event of this frame: applies it, or holds it back to the next
// frame, so that a press is judged where it happened and is seen held for
// at least one frame, however quickly a tap releases it:
// - a left press away from `pick`, the pointer's place at the last pick (it
//   came with a move), waits for the pick at its own place;
// - a left release in the frame of its press waits a frame;
// - once one event waits, every later one waits behind it, in order.
struct PointerPlace {
    int32_t x = 0, y = 0;
};
void takeInputEvent(const SDL_Event& event, PointerPlace pick);

// Drains SDL's event queue into the input state, after the events held back
// from the last frame.
void pumpEvents();

// True when this frame's key is `sym` and no handler has taken it yet.
bool isKeyPressed(int sym);

// Takes this frame's key; returns true so that a handler can write
// `isKeyPressed(k) && consumeKey()`.
bool consumeKey();

// Back to the state before the first event (for tests and restarts).
void resetInput();
