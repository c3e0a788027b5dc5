#include "app/game_loop.h"

#include "app/display.h"
#include "app/input.h"
#include "app/ticks.h"
#include "audio/sound_mixer.h"
#include "game/brush.h"
#include "game/game_screen.h"
#include "game/kept_picture.h"
#include "game/progress_book.h"
#include "platform/durable_file.h"
#include "platform/free_memory.h"
#include "platform/session_end.h"
#include "platform/settings_folder.h"
#include "resources/procedural_texture.h"
#include "resources/resource_manager.h"
#include "scene/draw_pass.h"
#include "scene/picture_cache.h"
#include "scene/scene_node.h"
#include "settings/progress_saver.h"
#include "settings/settings_file.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/save_notice.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <utility>

std::string settingsPath;
SceneNode* pictureRoot = nullptr;
SceneNode* interfaceRoot = nullptr;
SceneNode* dialogHost = nullptr;
uint32_t frameStartTicks = 0;
uint32_t frameEndTicks = 0;
int32_t frameDelay = 0;
bool quitStarted = false;
bool skipStillFrames = true;
uint64_t framesDrawn = 0;
uint64_t framesDrawnInPart = 0;
void (*frameDrawnHook)() = nullptr;
uint32_t stillBeforeMemoryReturnMs = 1000;
uint64_t memoryReturns = 0;
bool timeFrameParts = false;
FrameParts frameParts;
double walkMilliseconds = 0;

namespace {

constexpr int32_t kFrameBudget = 16;

void createRoots() {
    pictureRoot = new SceneNode;
    interfaceRoot = new SceneNode;
}

void lightRoots() {
    setupLighting();
    pictureRoot->addDrawCallback(lightingCallback, 0);
    interfaceRoot->addDrawCallback(lightingCallback, 0);
}

void addDialogHost() {
    dialogHost = new SceneNode;
    dialogHost->transform.setRotation(-90, 0, 0);
    pictureRoot->addChild(dialogHost);
}

SceneNode* gameScreenControls() {
    auto* controls = new SceneNode;
    controls->states.addState();
    for (ActionCallback offer :
         {offerUndoButton, offerClearButton, offerResetButton, offerColourButton})
        controls->states.addAction(offer);
    controls->states.addAction(keepPictureKeys);
    controls->states.addAction(buildGameButtons, nullptr, -1);
    controls->states.enterState(0);
    controlsNode = controls;
    return controls;
}

// The nodes that carry the game's standing behaviour, in drawing order:
// background, game-screen controls, page loader, palette area, dialog host;
// and the brush above everything.
void buildStandingNodes() {
    auto* background = new SceneNode;
    background->transform.setRotation(-90, 0, 0);
    background->addModel("interface.pak", "fon");
    pictureRoot->addChild(background);

    pictureRoot->addChild(gameScreenControls());

    auto* paletteArea = new SceneNode;
    paletteArea->addDrawCallback(lightingCallback, 0);
    auto* loader = new SceneNode;
    enterActionState(*loader, pageLoader, paletteArea);
    pictureRoot->addChild(loader);
    pictureRoot->addChild(paletteArea);

    addDialogHost();
    if (progressBook->showHelpAtStart)
        runDeferred(buildHelpScreen, 0);

    auto* brushHost = new SceneNode;
    enterActionState(*brushHost, buildBrush, nullptr, -1);
    interfaceRoot->addChild(brushHost);
}

// Start-up: the newest complete progress among the places a save may have
// gone; progress read from anywhere but the settings file is saved there at once.
void loadProgress() {
    settingsPath = settingsFilePath();
    progressBook = new ProgressBook;
    std::string readFrom = loadNewestProgressBook(*progressBook, settingsFilesToRead());
    progressSaver.begin(settingsPath, *progressBook);
    if (readFrom.empty() || readFrom == settingsPath)
        return;
    // A save that stopped before its replace left a whole file: it needs
    // only the replace, and is never written over before that.
    bool kept = readFrom == savingPathFor(settingsPath) ? replaceFile(readFrom, settingsPath)
                                                        : progressSaver.saveAtOnce(*progressBook);
    if (!kept)
        progressSaver.failed = true;
}

void saveAtSessionEnd() {
    if (progressBook != nullptr && !quitStarted)
        progressSaver.saveAtOnce(*progressBook);
}

}  // namespace

void makeContextStateAgain() {
    setupLighting();
    resourceManager.makeTexturesAgain();
    proceduralTextures.makeTexturesAgain();
}

namespace {

// F11 on the game screen: the whole screen and a window trade places. The
// window is opened anew, which may cost the GL context (it does on Windows):
// every texture is made again from its archive or generator under its own
// name, and the button row is laid out for the new edges.
void switchWindowAndScreen() {
    clearPictureCache();  // while the old context still holds it
    playInWindow = !playInWindow;
    display->reopen();
    makeContextStateAgain();
    watchSessionEnd(saveAtSessionEnd);
    layOutButtonRowAgain();
    forgetDrawnFrames();
}

bool wantsTheWindowSwitched() {
    return !dialogOpen && !nestedDialogOpen && !dialogBusy && isKeyPressed(SDLK_F11) &&
           consumeKey();
}

// What the last frame drawn was made of.
struct DrawnFrame {
    bool valid = false;  // a frame was drawn by the changed-frames path
    FrameRecords records;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    ScreenRect interfaceBounds;   // where its interface layer was drawn
    uint32_t drawnAt = 0;         // its frame time
    bool memoryReturned = false;  // the heap's free pages went back since
};
DrawnFrame lastDrawn;

using PartClock = std::chrono::steady_clock;

// Adds the time since `since` to a part of the frame, when parts are timed;
// the renderer finishes its work first, so that each part is charged its own.
void chargePart(double& part, PartClock::time_point& since) {
    if (!timeFrameParts)
        return;
    glFinish();
    auto now = PartClock::now();
    part += std::chrono::duration<double, std::milli>(now - since).count();
    since = now;
}

// The picture layer from its cache when the cache shows it; otherwise from
// its records, and kept in the cache when it is the picture of the last frame
// drawn too: a picture that stayed for a second frame will likely stay on.
void drawPictureLayer(const std::vector<DrawRecord>& picture, bool useCache, bool sameAsLast) {
    if (useCache && pictureCacheShows(picture)) {
        glClear(GL_DEPTH_BUFFER_BIT);  // every pixel's colour comes from the cache
        drawCachedPicture();
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawRecords(picture);
    if (useCache && sameAsLast)
        cachePicture(picture);
}

// After the picture layer: the colour under the mouse is read from it, and
// the interface layer is drawn over it.
void drawInterfaceOverPicture(const FrameRecords& frame, PartClock::time_point& since) {
    chargePart(frameParts.drawing, since);
    readColourUnderMouse();
    chargePart(frameParts.readBack, since);
    drawRecords(frame.interface);
    if (frameDrawnHook != nullptr)
        frameDrawnHook();
    chargePart(frameParts.drawing, since);
}

// After the frame was shown: the pick for the next frame.
void pickShownFrame(PartClock::time_point& since) {
    chargePart(frameParts.swap, since);
    picker.pick();
    chargePart(frameParts.pick, since);
    ++framesDrawn;
}

PartClock::time_point startFrameParts() {
    if (timeFrameParts)
        frameParts = FrameParts{};
    return PartClock::now();
}

// Draws the frame the walk recorded, reads back the colour under the mouse
// between the layers (the picture's actions use it), shows it and picks.
// True when the back buffer still holds the frame.
bool drawFrame(const FrameRecords& frame, bool useCache, bool pictureSameAsLast) {
    PartClock::time_point since = startFrameParts();
    drawPictureLayer(frame.picture, useCache, pictureSameAsLast);
    drawInterfaceOverPicture(frame, since);
    const bool kept = display->swapBuffers();
    pickShownFrame(since);
    return kept;
}

// Over a back buffer that still holds the last frame, on the same picture:
// only the interface layer's old and new places are drawn and shown. The old
// place gets its picture back from the cache, so the back buffer holds the
// whole frame again, exactly as a frame drawn whole would.
void drawChangesOnly(const FrameRecords& frame, const ScreenRect& interfaceBounds) {
    PartClock::time_point since = startFrameParts();
    const ScreenRect changed = unite(lastDrawn.interfaceBounds, interfaceBounds);
    drawCachedPicturePart(lastDrawn.interfaceBounds);
    if (!changed.empty()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(changed.x, changed.y, changed.width, changed.height);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    drawInterfaceOverPicture(frame, since);
    display->showPart(changed);
    pickShownFrame(since);
    ++framesDrawnInPart;
}

// Whether this frame may draw only its changes: the picture stayed and is in
// the cache, the back buffer still holds the last frame, and the window was
// not uncovered (which asks for all of it to be shown again).
bool onlyChangesNeedDrawing(const FrameRecords& frame, bool pictureSame) {
    return pictureSame && backBufferHoldsLastFrame && !windowUncovered &&
           pictureCacheShows(frame.picture);
}

void rememberDrawnFrame(FrameRecords& frame, const ScreenRect& interfaceBounds) {
    std::swap(lastDrawn.records, frame);
    lastDrawn.valid = true;
    lastDrawn.interfaceBounds = interfaceBounds;
    lastDrawn.mouseX = mouseX;
    lastDrawn.mouseY = mouseY;
    lastDrawn.drawnAt = frameTime;
    lastDrawn.memoryReturned = false;
}

// The heap's free pages go back once the screen has been still for a while,
// not at every pause, which the next frame would fault back in.
void returnMemoryWhenStill() {
    if (lastDrawn.memoryReturned || frameTime - lastDrawn.drawnAt < stillBeforeMemoryReturnMs)
        return;
    returnFreeMemory();
    ++memoryReturns;
    lastDrawn.memoryReturned = true;
}

// Only frames that differ from the last one drawn are drawn: the picture,
// the interface, the pickable nodes or the mouse changed, or an event came.
void drawChangedFrame(FrameRecords& now) {
    const bool pictureSame = lastDrawn.valid && proceduralTextures.generators.empty() &&
                             sameDrawing(now.picture, lastDrawn.records.picture);
    const bool changed = !pictureSame || eventArrived || mouseX != lastDrawn.mouseX ||
                         mouseY != lastDrawn.mouseY ||
                         !sameDrawing(now.interface, lastDrawn.records.interface) ||
                         now.pickables != lastDrawn.records.pickables;
    if (!changed) {
        picker.pickables.clear();
        returnMemoryWhenStill();
        return;
    }
    // Only a back buffer that is kept is drawn over, where the bounds matter.
    const ScreenRect interfaceBounds =
        display->keepsBackBuffer ? screenBounds(now.interface) : ScreenRect{};
    bool kept = true;
    if (onlyChangesNeedDrawing(now, pictureSame))
        drawChangesOnly(now, interfaceBounds);
    else
        kept = drawFrame(now, true, pictureSame);
    rememberDrawnFrame(now, interfaceBounds);
    backBufferHoldsLastFrame = kept;
}

}  // namespace

int32_t frameDelayFor(uint32_t startTicks, uint32_t endTicks) {
    auto delay = static_cast<int32_t>(startTicks - endTicks + uint32_t(kFrameBudget));
    return delay > kFrameBudget ? kFrameBudget : delay;
}

void forgetDrawnFrames() {
    lastDrawn = DrawnFrame{};
    backBufferHoldsLastFrame = false;
    frameRecords = FrameRecords{};
    pictureCache = PictureCache{};  // of a window that is gone or about to go
}

void startGame() {
    quitStarted = false;
    forgetDrawnFrames();
    std::srand(unsigned(std::time(nullptr)));
    saveNoticeShown = false;
    pictureNoticeShown = false;
    resetKeptPictures();
    loadProgress();
    display = new Display;
    watchSessionEnd(saveAtSessionEnd);
    soundMixer = new SoundMixer;
    soundMixer->open();
    SDL_WM_SetCaption("nimbletint", "nimbletint");
    createRoots();
    if (progressBook->musicOn)
        soundMixer->play("music.wav", true);
    resetGameScreen();
    showCurrentPageFromSet();
    lightRoots();
    buildStandingNodes();
}

void startEngine() {
    quitStarted = false;
    forgetDrawnFrames();
    progressSaver.stop();
    progressBook = new ProgressBook;
    display = new Display;
    SDL_WM_SetCaption("nimbletint", "nimbletint");
    createRoots();
    lightRoots();
    addDialogHost();
}

bool gameRunning() {
    return !pictureRoot->released && !interfaceRoot->released;
}

void runLoopIteration() {
    frameStartTicks = getTicks();
    clearFrameInput();
    pumpEvents();
    if ((windowCloseRequested || sessionEnding()) && !quitStarted)
        quitGame();
    if (!quitStarted && wantsTheWindowSwitched())
        switchWindowAndScreen();
    renderFrame();
    // After the frame is drawn and shown: the page's drawn states are this frame's.
    keepRequestedPicture();
    frameEndTicks = getTicks();
    if (!quitStarted) {
        progressSaver.tick(*progressBook, frameEndTicks);
        noticeFailedSaves();
    }
    frameDelay = frameDelayFor(frameStartTicks, frameEndTicks);
    if (frameDelay > 0)
        sleepFor(uint32_t(frameDelay));
}

void renderFrame() {
    frameTime = getTicks();
    // Before the walk, so that every generated texture shows this frame's picture.
    if (!proceduralTextures.generators.empty())
        proceduralTextures.updateAll(frameTime);
    PartClock::time_point since = PartClock::now();
    FrameRecords& now = frameRecords;
    walkLayer(pictureRoot, now.picture);
    walkLayer(interfaceRoot, now.interface);
    now.pickables = picker.pickables;
    if (timeFrameParts)
        walkMilliseconds =
            std::chrono::duration<double, std::milli>(PartClock::now() - since).count();
    if (skipStillFrames) {
        drawChangedFrame(now);
    } else {
        drawFrame(now, false, false);
        lastDrawn.valid = false;
        backBufferHoldsLastFrame = false;
    }
}

void quitGame() {
    quitStarted = true;
    // A failed save leaves the previous file as it was; the game quits anyway.
    progressSaver.saveAtOnce(*progressBook);
    pictureRoot->requestRelease();
    interfaceRoot->requestRelease();
}

void shutdownGame() {
    progressSaver.stop();
    finishPictureWrites();  // the last picture is not lost at quit
    // The audio thread reads the music switch from the book: it must never
    // see the book after it is freed.
    SDL_LockAudio();
    ProgressBook* book = progressBook;
    progressBook = nullptr;
    SDL_UnlockAudio();
    delete book;
    // Destroying a root leaves its remaining children to the end of the process.
    delete pictureRoot;
    delete interfaceRoot;
    pictureRoot = interfaceRoot = dialogHost = nullptr;
    controlsNode = nullptr;
    picker.hoveredNode = nullptr;
    clearPictureCache();
    forgetDrawnFrames();
    if (soundMixer != nullptr)
        soundMixer->close();
    delete soundMixer;
    soundMixer = nullptr;
    delete display;
    display = nullptr;
}

void runGame() {
    startGame();
    while (gameRunning())
        runLoopIteration();
    shutdownGame();
}
