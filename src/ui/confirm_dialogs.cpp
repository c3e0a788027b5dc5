/*
 * Builds the three yes/no dialogs from one description and runs the OK rules of the two clear
 * dialogs. Each builder hands a Confirmation to buildConfirmation, which sets the matching open
 * flag and lays out the panel and both buttons. It also gives the root a closing state that fades
 * them all. OK and Cancel reach the dialog root as their click target and put it into that state.
 */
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

enum class Level { top, nested };

// Level picks the open flag, panel depth, hover mode and Cancel rule, and only a top dialog gets
// its own overlay.
struct Confirmation {
    const char* caption;
    Level level;
    double buttonDepth;
    ActionCallback okRule;
};

void buildConfirmation(const Confirmation& dialog) {
    SceneNode* root = currentNode;
    const bool top = dialog.level == Level::top;
    (top ? dialogOpen : nestedDialogOpen) = true;
    StateLink overlay;
    if (top)
        overlay = makeOverlay(nullptr);
    SceneNode* panel = makeDialogPanel("dialog_background", dialog.caption,
                                       {0, top ? kTopPanelDepth : kNestedPanelDepth, 0}, true);
    const HoverMode hover = top ? topDialog : nestedDialog;
    StateLink ok = makeTextButton(panel, "button_ok", onPanel(kOkButton, dialog.buttonDepth),
                                  dialog.okRule, root, hover, true, 0, 0, 0, 1.1);
    StateLink cancel =
        makeTextButton(panel, "button_cancel", onPanel(kCancelButton, dialog.buttonDepth),
                       top ? closeTopDialog : closeNestedDialog, root, hover, true, 0, 0, 0, 1.1);
    // The state added here is the closing state 1 that the OK rules and Cancel enter on the root;
    // it is built after the widgets because it links their fade states.
    root->states.addState();
    root->states.addLink(&panel->states, 1);
    if (top)
        root->states.addLink(overlay);
    root->states.addLink(ok);
    root->states.addLink(cancel);
    addRemoveDialogAfter(root);
}

// The page on screen is rebuilt in colour by numbers, with the same paint
// and palette; free colouring only loses its fills.
void clearAndClose(void (ProgressBook::*clear)(), bool& dialogFlag) {
    // Return confirms as well as a click on OK.
    if (!clickOrKey(isHovered(), SDLK_RETURN))
        return;
    playButtonSound();
    if (progressBook->numberMode)
        rebuildPage = keepPaintOnRebuild = keepPaletteOnRebuild = true;
    (progressBook->*clear)();
    // userData is the dialog root, set as the OK button's click target by buildConfirmation.
    static_cast<SceneNode*>(currentAction->userData)->states.enterState(1);
    dialogFlag = false;
    undoAvailable = false;
}

}  // namespace

void buildExitDialog(void*) {
    buildConfirmation({"menu_exit", Level::top, kWidgetDepth, confirmQuit});
}

void buildClearPageDialog(void*) {
    buildConfirmation({"menu_clear", Level::top, kClearButtonDepth, confirmClearPage});
}

void buildClearAllDialog(void*) {
    buildConfirmation({"menu_clearall", Level::nested, kClearButtonDepth, confirmClearAll});
}

void confirmClearPage(void*) {
    clearAndClose(&ProgressBook::clearPage, dialogOpen);
}

void confirmClearAll(void*) {
    clearAndClose(&ProgressBook::clearAllPages, nestedDialogOpen);
}
