/*
 * Runs the game screen's controls: the page loader, the fixed buttons that grow under the pointer,
 * and four offered buttons that appear when wanted and shrink away when not. Paging and mode
 * changes only set rebuildPage and pageBuilder; pageLoader, run as an action, does the rebuild on
 * its next run. Each offered button runs hudToggleButton, which asks that button's handler four
 * numbered questions; the action's i3 picks the handler from kToggleHandlers. The *Shown flags
 * keep a second copy of a button from being offered while one is on screen.
 */
#include "game/game_screen.h"

#include "app/display.h"
#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/page_catalogue.h"
#include "game/palette.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"

#include <SDL.h>

// True at start and after resetGameScreen, so the first run of pageLoader builds a page.
bool rebuildPage = true;
// The page pageLoader builds next, as set by showPageAt, showCurrentPageFromSet and
// resetGameScreen.
PageChoice pageBuilder;
// Set by showPageAt in free colouring only.
bool keepPaintOnRebuild = false;
// When set, pageLoader builds the page but keeps the palette node, and clears the flag.
bool keepPaletteOnRebuild = false;
// The page now shown; it is released only after its successor has been added.
SceneNode* pageNode = nullptr;
bool undoAvailable = false;
// Fills in the order made; undoLastFill takes the back one. The undo button's startsToGo empties
// it.
std::vector<UndoEntry> undoStack;
bool clearButtonShown = false;
bool undoButtonShown = false;
bool resetButtonShown = false;
bool colourButtonShown = false;
// Null means there is no button row for layOutButtonRowAgain to lay out.
SceneNode* controlsNode = nullptr;

namespace {

constexpr double kButtonZ = 61;
constexpr float kButtonDepth = -39;

// The distance from the centre to either side edge at the buttons' depth: close sits at +edge,
// help and menu at -edge, each moved inwards by its inset.
double halfWidth() {
    return -display->screenEdgeX(kButtonDepth);
}
double buttonRowY() {
    return -display->screenEdgeY(kButtonDepth) - kButtonRowInset;
}

PageChoice builderAt(int32_t position) {
    return progressBook->hardSet ? hardBuilder(position) : standardBuilder(position);
}

void playClick() {
    soundMixer->play("button.wav", false);
}

// A node whose one state holds one action calling builder with i1 and i2; entering state 0 starts
// that action.
SceneNode* newContainer(ActionCallback builder, int32_t i1, int32_t i2) {
    auto* container = new SceneNode;
    container->states.addState();
    Action build = makeAction(-1);
    build.setCallback(builder, i1, i2, 0.0, 0.0, 0.0);
    container->states.addAction(build);
    container->states.enterState(0);
    return container;
}

// Steps by offset, wrapping within kPageCount: with 10 pages, page id 1 and offset -1 give (0 - 1
// + 10) % 10 = 9, the last page. Page id 0 does nothing. In free colouring the paint and the
// palette are both kept.
void showPageAt(int32_t offset) {
    int32_t pageId = progressBook->currentPageId();
    if (pageId == 0)
        return;
    rebuildPage = true;
    undoAvailable = false;
    if (!progressBook->numberMode) {
        keepPaintOnRebuild = true;
        keepPaletteOnRebuild = true;
    }
    int32_t position = (pageId - 1 + offset + kPageCount) % kPageCount;
    pageBuilder = builderAt(position);
}

// A fixed button fires on a click outside dialogs, or on its key while no
// dialog is open.
bool buttonFired(int key) {
    // Key 0 means the button has no key, as for the menu. consumeKey marks the key taken, so
    // isKeyPressed is false for any later handler this frame.
    if (isHoveredOutsideDialogs() && leftPressed)
        return true;
    return key != 0 && !dialogOpen && !nestedDialogOpen && isKeyPressed(key) && consumeKey();
}

void closeButtonRule(void*) {
    if (!buttonFired(SDLK_ESCAPE))
        return;
    playClick();
    runDeferred(buildExitDialog, 0);
}

void helpButtonRule(void*) {
    if (!buttonFired(SDLK_F1))
        return;
    playClick();
    runDeferred(buildHelpScreen, 0);
}

void menuButtonRule(void*) {
    if (buttonFired(0))
        openSettingsMenu();  // plays the click itself
}

void previousButtonRule(void*) {
    if (!buttonFired(SDLK_LEFT))
        return;
    playClick();
    showPreviousPage();
}

void nextButtonRule(void*) {
    if (!buttonFired(SDLK_RIGHT))
        return;
    playClick();
    showNextPage();
}

// A pickable button under the current node, whose one state runs its rule and then hudButtonHover.
void addFixedButton(const char* model, double x, double y, ActionCallback rule) {
    auto* button = new SceneNode;
    button->addDrawCallback(pickableCallback, 0);
    button->addModel("interface.pak", model);
    button->transform.setPosition(x, y, kButtonZ);
    button->transform.setRotation(-90, 0, 0);
    button->states.addState();
    for (ActionCallback callback : {rule, hudButtonHover})
        button->states.addAction(callback);
    button->states.enterState(0);
    currentNode->addChild(button);
}

// The offered buttons answer four numbered questions: 1 should the button
// go now, 2 it starts to go, 3 does it take clicks, 4 it was clicked.
enum Question { shouldGo = 1, startsToGo, takesClicks, clicked };
using ToggleHandler = bool (*)(int question);

// Each handler: shouldGo says when the button should leave; startsToGo clears its shown flag, so
// the offer may add a fresh one later and takesClicks turns false while it shrinks away.
bool colourButtonHandler(int question) {
    switch (question) {
        case shouldGo:
            return noPaintSelected;
        case startsToGo:
            colourButtonShown = false;
            return true;
        case takesClicks:
            return colourButtonShown;
        case clicked:
            runDeferred(buildColoursDialog, currentPaintNumber);
            return true;
        default:
            return false;
    }
}

bool resetButtonHandler(int question) {
    switch (question) {
        case shouldGo:
            return !progressBook->hasCustomPaints();
        case startsToGo:
            resetButtonShown = false;
            return true;
        case takesClicks:
            return resetButtonShown;
        case clicked:
            progressBook->clearCustomPaints();
            return true;
        default:
            return false;
    }
}

// Going also empties undoStack, so fills made before it went can no longer be undone.
bool undoButtonHandler(int question) {
    switch (question) {
        case shouldGo:
            return !undoAvailable;
        case startsToGo:
            undoStack.clear();
            undoButtonShown = false;
            return true;
        case takesClicks:
            return undoButtonShown;
        case clicked:
            undoLastFill();
            return true;
        default:
            return false;
    }
}

bool clearButtonHandler(int question) {
    switch (question) {
        case shouldGo:
            return progressBook->isPageBlank();
        case startsToGo:
            clearButtonShown = false;
            return true;
        case takesClicks:
            return clearButtonShown;
        case clicked:
            runDeferred(buildClearPageDialog, 0);
            return true;
        default:
            return false;
    }
}

enum OfferedButton { colourButton, resetButton, undoButton, clearButton };
// Indexed by OfferedButton, so the order must follow the enum's.
constexpr ToggleHandler kToggleHandlers[] = {colourButtonHandler, resetButtonHandler,
                                             undoButtonHandler, clearButtonHandler};

// The button starts at scale 0.3 with i1 0 (staying), i2 1 (growing in) and i3 naming its handler.
void makeToggleButton(const char* model, double x, OfferedButton which) {
    auto* button = new SceneNode;
    button->addDrawCallback(pickableCallback, 0);
    button->transform.setScale(0.3, 0.3, 0.3);
    button->addModel("interface.pak", model);
    button->transform.setRotation(-90, 0, 0);
    button->transform.setPosition(x, buttonRowY(), kButtonZ);
    button->states.addState();
    Action toggle = makeAction(0);
    toggle.setCallback(hudToggleButton, 0, 1, which, 0.0, 0.0, 0.0);
    button->states.addAction(toggle);
    button->states.enterState(0);
    currentNode->addChild(button);
}

// shown stays true until the handler's startsToGo, so a wanted button is made once per appearance.
void offer(bool wanted, bool& shown, const char* model, double x, OfferedButton which) {
    if (!wanted || shown)
        return;
    makeToggleButton(model, x, which);
    shown = true;
}

void scaleBy(SceneNode& node, double delta) {
    node.transform.scaleBy(delta, delta, delta);
}
void scaleTo(SceneNode& node, double scale) {
    node.transform.setScale(scale, scale, scale);
}

void closeAfter(SceneNode& node, double milliseconds) {
    node.states.addState();
    Action close = makeAction(0);
    close.setCallback(closeAfterAction, milliseconds, 0.0, 0.0);
    node.states.addAction(close);
    node.states.enterState(node.states.editState);
}

}  // namespace

// Rebuilds the current page from the current set; ids outside 1..kPageCount do nothing.
void showCurrentPageFromSet() {
    int32_t pageId = progressBook->currentPageId();
    if (pageId < 1 || pageId > kPageCount)
        return;
    pageBuilder = builderAt(pageId - 1);
    rebuildPage = true;
}

void showNextPage() {
    showPageAt(+1);
}

void showPreviousPage() {
    showPageAt(-1);
}

void undoLastFill() {
    if (undoStack.empty())
        return;
    const UndoEntry& last = undoStack.back();
    // The earlier colour goes back with paint number 0; the undo button is wanted while entries
    // remain.
    progressBook->fillElement(last.elementId, last.previous, 0);
    undoStack.pop_back();
    if (undoStack.empty())
        undoAvailable = false;
}

// The palette is kept only when the switch stays in the same mode and changes only the set: free
// on the hard set to free, or numbers on one set to numbers on the other. Entering or leaving
// number mode rebuilds it.
void changeColouringMode(ColouringMode mode) {
    ProgressBook& book = *progressBook;
    if (mode == ColouringMode::free) {
        if (!book.hardSet && !book.numberMode)
            return;
        book.hardSet = false;
        if (book.numberMode) {
            book.numberMode = false;
        } else {
            keepPaletteOnRebuild = true;
        }
    } else {
        bool hard = mode == ColouringMode::numbersHard;
        if (book.hardSet == hard && book.numberMode)
            return;
        book.hardSet = hard;
        if (book.numberMode) {
            keepPaletteOnRebuild = true;
        } else {
            book.numberMode = true;
        }
    }
    showCurrentPageFromSet();
    undoAvailable = false;
}

// The new page is added before the old one is asked to go, and the same order holds for the
// palette.
void pageLoader(void*) {
    if (!rebuildPage)
        return;
    rebuildPage = false;
    SceneNode* page = newContainer(buildPage, pageBuilder.pageId, pageBuilder.hard ? 1 : 0);
    page->transform.setRotation(-90, 0, 0);
    currentNode->addChild(page);
    if (pageNode != nullptr)
        pageNode->requestRelease();
    pageNode = page;

    if (keepPaletteOnRebuild) {
        keepPaletteOnRebuild = false;
        return;
    }
    SceneNode* palette = newContainer(buildPalette, 0, 0);
    // The current action's userData must point to the node that holds the palette.
    static_cast<SceneNode*>(currentAction->userData)->addChild(palette);
    if (paletteNode != nullptr)
        paletteNode->requestRelease();
    paletteNode = palette;
}

void buildGameButtons(void*) {
    double edge = halfWidth();
    double row = buttonRowY();
    const auto [arrowsX, arrowsY] = kPageArrowsPlace;
    addFixedButton("knopka_close", edge - kCloseButtonInset, row, closeButtonRule);
    addFixedButton("knopka_help", -edge + kHelpButtonInset, row, helpButtonRule);
    addFixedButton("knopka_menu", -edge + kMenuButtonInset, row, menuButtonRule);
    addFixedButton("knopka_left", arrowsX, arrowsY, previousButtonRule);
    addFixedButton("knopka_right", arrowsX, arrowsY, nextButtonRule);
}

void offerUndoButton(void*) {
    offer(undoAvailable, undoButtonShown, "knopka_back", kUndoButtonX, undoButton);
}

void offerClearButton(void*) {
    offer(!progressBook->isPageBlank(), clearButtonShown, "knopka_clear", kClearButtonX,
          clearButton);
}

void offerResetButton(void*) {
    offer(progressBook->hasCustomPaints(), resetButtonShown, "knopka_reset", kResetButtonX,
          resetButton);
}

void offerColourButton(void*) {
    offer(!noPaintSelected, colourButtonShown, "knopka_color", kColourButtonX, colourButton);
}

// Scales at 1/1100 per millisecond, so 110 ms of hover takes scale 1 to 1.1, clamped there;
// leaving shrinks it back to 1. time is zeroed after use, so each call counts only the time since
// the last.
void hudButtonHover(void*) {
    SceneNode& button = *currentNode;
    double t = currentAction->time;
    double scale = button.transform.scaleX();
    if (isHoveredOutsideDialogs()) {
        if (scale < 1.1) {
            scaleBy(button, t / 1100);
            if (button.transform.scaleX() > 1.1)
                scaleTo(button, 1.1);
        }
    } else if (scale > 1) {
        scaleBy(button, -t / 1100);
        if (button.transform.scaleX() < 1)
            scaleTo(button, 1);
    }
    currentAction->time = 0;
}

void hudToggleButton(void*) {
    Action& action = *currentAction;
    SceneNode& button = *currentNode;
    ToggleHandler handler = kToggleHandlers[action.i3];
    double t = action.time;

    bool startedToGo = false;
    // i1 never returns to 0, so startsToGo is asked once and closeAfter is set up once.
    if (action.i1 == 0 && handler(shouldGo)) {
        action.i1 = 1;
        handler(startsToGo);
        startedToGo = true;
    }
    bool going = action.i1 == 1;
    if (isHoveredOutsideDialogs()) {
        // Clicks are checked even while going, but takesClicks is false once startsToGo has
        // cleared the shown flag.
        if (leftPressed && handler(takesClicks)) {
            playClick();
            handler(clicked);
        }
        if (!going) {
            if (button.transform.scaleX() < 1.1) {
                scaleBy(button, t / 1100);
                if (button.transform.scaleX() >= 1.1) {
                    scaleTo(button, 1.1);
                    action.i2 = 0;
                }
            }
            action.time = 0;
            return;
        }
    }
    // Going, the button shrinks at 1/600 per millisecond to a floor of 0.01, and closes 450 ms
    // after it started to go; not going and not growing in, it settles from above back to 1.
    if (action.i2 == 0 || going) {
        if (button.transform.scaleX() > 1 || going) {
            scaleBy(button, going ? t / -600 : t / -1100);
            if (!going && button.transform.scaleX() < 1)
                scaleTo(button, 1);
            if (going && button.transform.scaleX() < 0.01)
                scaleTo(button, 0.01);
        }
        action.time = 0;
        if (startedToGo)
            closeAfter(button, 450);
        return;
    }
    // Growing in from 0.3 at 1/600 per millisecond reaches 1 after 420 ms; i2 is then cleared.
    // Hover also clears it once the scale reaches 1.1.
    if (button.transform.scaleX() < 1) {
        scaleBy(button, t / 600);
        if (button.transform.scaleX() >= 1) {
            scaleTo(button, 1);
            action.i2 = 0;
        }
    }
    action.time = 0;
}

void layOutButtonRowAgain() {
    if (controlsNode == nullptr)
        return;
    for (SceneNode* button : controlsNode->children)
        button->requestRelease();
    clearButtonShown = undoButtonShown = resetButtonShown = colourButtonShown = false;
    // The buttons' builder and the offers start afresh, once each.
    controlsNode->animator.running.clear();
    controlsNode->states.enterState(0);
}

// pageNode and controlsNode are only forgotten here, not released.
void resetGameScreen() {
    rebuildPage = true;
    pageBuilder = standardBuilder(0);
    keepPaintOnRebuild = keepPaletteOnRebuild = false;
    pageNode = nullptr;
    controlsNode = nullptr;
    undoAvailable = false;
    undoStack.clear();
    clearButtonShown = undoButtonShown = resetButtonShown = colourButtonShown = false;
    resetPalette();
    resetColouring();
    dialogOpen = nestedDialogOpen = dialogBusy = palettePressLatch = false;
}
