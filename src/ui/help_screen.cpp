/*
 * Builds the help screen that explains the game and lets the player pick a colouring mode. Over
 * the game screen it places copies of the hidden bottom buttons, a dimming overlay, a help
 * picture, three mode buttons, a frame marking the current mode, the show-at-start check box and
 * two tips. The dialog root's closing state links all of their fades. chooseMode enters that
 * state, first changing the mode through changeColouringMode when a mode button is clicked, or
 * changing nothing when Escape is pressed.
 */
#include "app/display.h"
#include "app/input.h"
#include "game/game_screen.h"
#include "game/progress_book.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/widget_kit.h"

#include <SDL.h>

namespace {

// The game screen's buttons lie 39 units in front of the eye; the copies sit
// exactly over them.
constexpr double kCopyDepth = -61.005;
constexpr float kButtonRowDepth = -39;
// Indexed by mode minus one, in the order of kHelpModeColumns.
constexpr const char* kModeKeys[] = {"help_mode1", "help_mode2", "help_mode3"};
constexpr const char* kTipKeys[] = {"help_tile1", "help_tile2"};

struct MarkerPlace {
    double x, y, z, alpha;
};

// A copy of a game-screen button the game screen is not showing, so that
// the help picture can point at every button.
StateLink addButtonCopy(const char* model, double x, bool realButtonShown) {
    // When the real button is shown the copy gets no model, yet it still has both states, so the
    // root's closing state can link every copy alike.
    auto* copy = new SceneNode;
    if (!realButtonShown)
        copy->addModel("interface.pak", model);
    copy->transform.setPosition(x, kCopyDepth,
                                -display->screenEdgeY(kButtonRowDepth) - kButtonRowInset);
    copy->states.addState();
    copy->states.addAction(overlayFadeIn);
    copy->states.enterState(0);
    copy->states.addState();
    copy->states.addAction(overlayFadeOut);
    currentNode->addChild(copy);
    return {&copy->states, 1};
}

StateLink addFadingPicture(SceneNode* parent, const char* archive, const char* key,
                           DialogPoint position, ActionCallback stateZero) {
    auto* node = new SceneNode;
    node->addModel(archive, key);
    node->transform.setPosition(position.x, position.y, position.z);
    node->states.addState();
    // With no opening action, state 0 stays empty and is not entered, so the picture shows as
    // built; its closing state then uses fadeOut, which only lowers alpha.
    if (stateZero != nullptr) {
        node->states.addAction(stateZero);
        node->states.enterState(0);
    }
    node->states.addState();
    // overlayFadeOut starts from full alpha, so it is paired only with pictures faded in by
    // overlayFadeIn.
    node->states.addAction(stateZero == overlayFadeIn ? overlayFadeOut : fadeOut);
    parent->addChild(node);
    return {&node->states, 1};
}

MarkerPlace markerPlace(bool numberMode, bool hardSet) {
    auto shown = [](PanelPoint place) { return MarkerPlace{place.x, -0.1, place.z, 1}; };
    // Number modes pick the first or second frame place by the hard set; free colouring picks the
    // third.
    if (numberMode)
        return shown(kHelpMarkerPlaces[hardSet ? 1 : 0]);
    // Free colouring on the hard set: out of sight.
    return hardSet ? MarkerPlace{3.767, -0.2, -40.44, 0} : shown(kHelpMarkerPlaces[2]);
}

}  // namespace

void buildHelpScreen(void*) {
    SceneNode* root = currentNode;
    dialogOpen = true;
    std::vector<StateLink> closing;
    closing.push_back(addButtonCopy("knopka_color", kColourButtonX, colourButtonShown));
    closing.push_back(addButtonCopy("knopka_back", kUndoButtonX, undoAvailable));
    closing.push_back(addButtonCopy("knopka_clear", kClearButtonX, clearButtonShown));
    StateLink overlay = makeOverlay(nullptr);
    auto* pictureHolder = new SceneNode;
    root->addChild(pictureHolder);
    SceneNode* panel = makeDialogPanel("help_dialog", "help", {0, kTopPanelDepth, 0}, true);

    auto* marker = new SceneNode;
    marker->addModel(kDialogArchive, "help_select");
    // The marker starts hidden; helpModeMarker, running every tick in state 0, moves it to the
    // current mode and sets its alpha.
    marker->setAlpha(0);
    marker->states.addState();
    marker->states.addAction(helpModeMarker);
    marker->states.enterState(0);
    marker->states.addState();
    marker->states.addAction(fadeOut);
    panel->addChild(marker);

    std::vector<StateLink> modeButtons;
    for (int32_t mode = 1; mode <= 3; ++mode) {
        // Each mode button carries its mode in i1 and the dialog root as click target for
        // chooseMode.
        modeButtons.push_back(makeTextButton(panel, kModeKeys[mode - 1],
                                             onPanel({kHelpModeColumns[mode - 1], kHelpModeRow}),
                                             chooseMode, root, topDialog, false, mode, 0, 0, 1.05));
    }
    StateLink helpPicture = addFadingPicture(pictureHolder, progressBook->languageArchive(),
                                             "help_bg", {0, kTopPanelDepth, 0}, overlayFadeIn);
    StateLink checkBox =
        makeCheckBox(panel, onPanel(kShowHelpCheckBox), &progressBook->showHelpAtStart);
    std::vector<StateLink> tips;
    for (const char* key : kTipKeys)
        tips.push_back(addFadingPicture(panel, kDialogArchive, key, {0, kWidgetDepth, 0}, nullptr));

    root->states.addState();
    for (StateLink copy : closing)
        root->states.addLink(copy);
    root->states.addLink(&panel->states, 1);
    root->states.addLink(helpPicture);
    root->states.addLink(&marker->states, 1);
    root->states.addLink(overlay);
    for (StateLink link : tips)
        root->states.addLink(link);
    for (StateLink link : modeButtons)
        root->states.addLink(link);
    root->states.addLink(checkBox);
    addRemoveDialogAfter(root);
}

void helpModeMarker(void*) {
    const MarkerPlace place = markerPlace(progressBook->numberMode, progressBook->hardSet);
    currentNode->transform.setPosition(place.x, place.y, place.z);
    // setAlpha is called only when the alpha actually changes.
    if (currentNode->alpha != place.alpha)
        currentNode->setAlpha(place.alpha);
}

void chooseMode(void* dialogRoot) {
    const int32_t mode = currentAction->i1;
    auto closeScreen = [dialogRoot] {
        dialogOpen = false;
        playButtonSound();
        static_cast<SceneNode*>(dialogRoot)->states.enterState(1);
    };
    if (dialogBusy)
        return;
    // Escape is taken only by the mode-1 button's action, so one press closes the screen once
    // without changing the mode, and only while no nested dialog is open.
    if (mode == 1 && dialogOpen && !nestedDialogOpen && isKeyPressed(SDLK_ESCAPE) && consumeKey()) {
        closeScreen();
        return;
    }
    if (!isHoveredInTopDialog() || !leftPressed)
        return;
    // Modes 1, 2, 3 are numbers, numbers on the hard set and free colouring;
    // the mode already in force only closes the screen.
    changeColouringMode(ColouringMode(mode - 1));
    closeScreen();
}
