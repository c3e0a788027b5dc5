#include "app/game_loop.h"

#include "app/display.h"
#include "app/input.h"
#include "app/ticks.h"
#include "audio/sound_mixer.h"
#include "game/brush.h"
#include "game/game_screen.h"
#include "game/progress_book.h"
#include "platform/durable_file.h"
#include "platform/free_memory.h"
#include "platform/session_end.h"
#include "platform/settings_folder.h"
#include "resources/procedural_texture.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "settings/progress_saver.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"
#include "ui/save_notice.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <ctime>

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
void (*frameDrawnHook)() = nullptr;

namespace {

constexpr int32_t kFrameBudget = 16;
constexpr float kSceneDistance = 100;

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
    controls->states.addAction(buildGameButtons, nullptr, -1);
    controls->states.enterState(0);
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

void loadSceneMatrix() {
    glLoadIdentity();
    glTranslatef(0, 0, -kSceneDistance);
}

// What the last frame drawn was made of.
struct DrawnFrame {
    bool valid = false;
    bool stillSince = false;  // frames have been skipped since it was drawn
    FrameRecords records;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};
DrawnFrame lastDrawn;

void finishDrawnFrame() {
    if (frameDrawnHook != nullptr)
        frameDrawnHook();
    display->swapBuffers();
    picker.pick();
    ++framesDrawn;
}

// Every step in its place, drawn as the walk goes.
void drawWholeFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadSceneMatrix();
    pictureRoot->draw();
    drawDeferredSubMeshes();
    readColourUnderMouse();
    loadSceneMatrix();
    interfaceRoot->draw();
    finishDrawnFrame();
    lastDrawn.valid = false;
}

void walkLayer(SceneNode* root, std::vector<DrawRecord>& records) {
    records.clear();
    recordingInto = &records;
    loadSceneMatrix();
    root->draw();
    if (root == pictureRoot)
        drawDeferredSubMeshes();
    recordingInto = nullptr;
}

void drawPictureLayer() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawRecorded(frameRecords.picture);
}

// The walk runs every frame, with every action in its place; the drawing
// follows it only when the picture, the interface, the pickable nodes or the
// mouse differ from the last frame drawn, or an event came. The colour under
// the mouse is read between the layers, as the interface's actions use it.
void drawChangedFrame() {
    FrameRecords& now = frameRecords;
    bool forced = !lastDrawn.valid || eventArrived || mouseX != lastDrawn.mouseX ||
                  mouseY != lastDrawn.mouseY || !proceduralTextures.generators.empty();
    walkLayer(pictureRoot, now.picture);
    bool pictureChanged = forced || !sameDrawing(now.picture, lastDrawn.records.picture);
    if (pictureChanged) {
        drawPictureLayer();
        readColourUnderMouse();
    }
    walkLayer(interfaceRoot, now.interface);
    now.pickables = picker.pickables;
    bool changed = pictureChanged || !sameDrawing(now.interface, lastDrawn.records.interface) ||
                   now.pickables != lastDrawn.records.pickables;
    if (!changed) {
        picker.pickables.clear();
        if (!lastDrawn.stillSince)
            returnFreeMemory();
        lastDrawn.stillSince = true;
        return;
    }
    if (!pictureChanged)
        drawPictureLayer();
    drawRecorded(now.interface);
    finishDrawnFrame();
    lastDrawn.valid = true;
    lastDrawn.stillSince = false;
    lastDrawn.records = now;
    lastDrawn.mouseX = mouseX;
    lastDrawn.mouseY = mouseY;
}

}  // namespace

int32_t frameDelayFor(uint32_t startTicks, uint32_t endTicks) {
    auto delay = static_cast<int32_t>(startTicks - endTicks + uint32_t(kFrameBudget));
    return delay > kFrameBudget ? kFrameBudget : delay;
}

void forgetDrawnFrames() {
    lastDrawn = DrawnFrame{};
    frameRecords = FrameRecords{};
}

void startGame() {
    quitStarted = false;
    forgetDrawnFrames();
    std::srand(unsigned(std::time(nullptr)));
    saveNoticeShown = false;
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
    renderFrame();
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
    // Before any drawing, so that every generated texture shows this frame's picture.
    if (!proceduralTextures.generators.empty())
        proceduralTextures.updateAll(frameTime);
    if (skipStillFrames)
        drawChangedFrame();
    else
        drawWholeFrame();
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
    picker.hoveredNode = nullptr;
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
