#pragma once

#include <cstdint>
#include <string>

struct SceneNode;

// Globals of the game loop.
extern std::string settingsPath;    // the settings and progress file; empty when it cannot be saved
extern SceneNode* pictureRoot;      // drawn first; the colour under the mouse comes from it
extern SceneNode* interfaceRoot;    // drawn on top, after the colour read-back
extern SceneNode* dialogHost;       // under pictureRoot; deferred calls and dialogs hang here
extern uint32_t frameStartTicks;    // ticks at the top of the current iteration
extern uint32_t frameEndTicks;      // ticks after the frame was rendered
extern int32_t frameDelay;          // milliseconds slept after the frame
extern bool quitStarted;            // quitGame has run; the trees are being torn down
extern bool skipStillFrames;        // draw a frame only when it differs from the last one drawn
extern uint64_t framesDrawn;        // frames drawn and shown since start-up
extern uint64_t framesDrawnInPart;  // of those, frames that drew and showed only what changed
extern void (*frameDrawnHook)();    // if set, called with each frame drawn, just before the swap
extern uint32_t stillBeforeMemoryReturnMs;  // still this long, the heap's free pages go back
extern uint64_t memoryReturns;              // times they went back since start-up
extern bool timeFrameParts;                 // benches: time the parts of each frame drawn
// Milliseconds of the last frame drawn, part by part, when timeFrameParts is set.
struct FrameParts {
    double drawing = 0;   // both layers, from records or the picture cache
    double readBack = 0;  // the colour under the mouse
    double swap = 0;
    double pick = 0;
};
extern FrameParts frameParts;    // the last frame drawn, when timed
extern double walkMilliseconds;  // the last walk of both layers, when timed

// Milliseconds to sleep so that an iteration lasts 16 ms, at most 16; taken
// modulo 2^32 so that a wrapping tick count does not disturb the pacing.
int32_t frameDelayFor(uint32_t startTicks, uint32_t endTicks);

// Reads the settings, opens the window and the audio, and builds the
// standing scene of the game.
void startGame();
// The engine without the game: a fresh progress book, the window, the two lit
// layer roots and the dialog host. Engine tests, benchmarks and tools start so.
void startEngine();
// True until a root has been torn down after quitGame.
bool gameRunning();
// One iteration: input, one frame, the pause that pads it to 16 ms.
void runLoopIteration();
// Advances the generated textures and walks both layers, running their
// actions and recording what they draw; then draws the records, reads back
// the colour under the mouse, swaps and picks, unless skipStillFrames is set
// and nothing on screen or under the mouse would change: then the last frame
// drawn stays on screen. With skipStillFrames a picture layer that stays the
// same is drawn from its cached copy.
void renderFrame();
// Forgets the frames drawn so far: the next frame is drawn whole.
void forgetDrawnFrames();
// Sets again what the GL context held of the game's state (the lights and
// every texture, under their own names), after a new context replaced it.
void makeContextStateAgain();
// Saves progress and starts tearing the scene down; the loop then ends.
void quitGame();
// Destroys what start-up made, in order.
void shutdownGame();
// The whole program: start-up, the loop, shutdown.
void runGame();
