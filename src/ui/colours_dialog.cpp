/*
 * Builds the dialog that chooses the colour of one paint number, and runs its actions. The
 * palette's endless action tints the preview with the colour under the mouse and, when a press
 * ends over the palette, enters the preview's state 0. The preview's run-once commitPreview copies
 * that colour into the first swatch and currentPaint, then enters the swatch's state 0. The
 * swatch's run-once storePickedColour writes the colour to the progress book when it differs and
 * enters state 1 of the dialog root.
 */
#include "app/input.h"
#include "game/palette.h"
#include "game/progress_book.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/widget_kit.h"

namespace {

// A swatch or the palette: models from "interface.pak" placed by the models
// themselves, a fade-out in state 1 and a run-once action in state 0.
SceneNode* addColoursNode(SceneNode* panel, const char* model, ActionCallback stateZero,
                          bool endless, void* userData) {
    auto* node = new SceneNode;
    node->addModel("interface.pak", model);
    node->states.addState();
    // Duration 0 keeps the action running every frame, while -1 runs it once.
    node->states.addAction(stateZero, userData, endless ? 0 : -1);
    node->states.addState();
    node->states.addAction(fadeOut);
    panel->addChild(node);
    return node;
}

}  // namespace

void buildColoursDialog(void*) {
    SceneNode* root = currentNode;
    dialogOpen = true;
    StateLink overlay = makeOverlay(nullptr);
    SceneNode* panel = makeDialogPanel("colors_dialog", "text_void", {0, kTopPanelDepth, 0}, true);
    // The paint number comes from the action that opened the dialog.
    const int32_t number = currentAction->i1;
    // A number with no stored colour opens as white.
    const Rgb opening = progressBook->paintColour(number).value_or(Rgb{1, 1, 1});

    SceneNode* current = addColoursNode(panel, "color_const", storePickedColour, false, root);
    // When this action runs, storePickedColour reads the number back through currentAction->i1.
    current->states.actions[0][0].i1 = number;
    current->setColour(opening.red, opening.green, opening.blue);
    SceneNode* preview = addColoursNode(panel, "color_hover", commitPreview, false, current);
    preview->setColour(opening.red, opening.green, opening.blue);
    SceneNode* palette = addColoursNode(panel, "palitra_gradient", paletteHover, true, preview);
    palette->addModel("interface.pak", "palitra_colors");
    palette->addDrawCallback(pickableCallback, 0);
    // Only the palette enters a state here, so its hover runs from the first frame while the
    // swatches wait to be entered.
    palette->states.enterState(0);

    StateLink close = makeTextButton(panel, "button_close", onPanel(kColoursCloseButton),
                                     closeTopDialogVia2, root, topDialog, false, 0, 0, 0, 1.1);
    root->states.addState();
    root->states.addLink(&panel->states, 1);
    for (SceneNode* node : {current, preview, palette})
        root->states.addLink(&node->states, 1);
    root->states.addLink(overlay);
    root->states.addLink(close);
    addRemoveDialogAfter(root);

    root->states.addState();
    Action restore = makeAction(-1);
    // The opening colour travels in the action's d1 to d3, where restoreBrushColour reads it.
    restore.setCallback(restoreBrushColour, opening.red, opening.green, opening.blue);
    root->states.addAction(restore);
    root->states.addLink(&root->states, 1);
}

void paletteHover(void* previewNode) {
    // Leaving the palette, or a busy dialog, clears the latch, so a press released elsewhere
    // commits nothing. Example: pressing and releasing over the palette sets the latch on a held
    // frame and commits on the first frame without the button.
    if (dialogBusy || !isHovered()) {
        palettePressLatch = false;
        return;
    }
    auto* preview = static_cast<SceneNode*>(previewNode);
    preview->setColour(colourUnderMouse.red, colourUnderMouse.green, colourUnderMouse.blue);
    if (!leftHeld && palettePressLatch) {
        palettePressLatch = false;
        playButtonSound();
        preview->states.enterState(0);
    }
    if (leftHeld)
        palettePressLatch = true;
}

void commitPreview(void* currentSwatch) {
    auto* current = static_cast<SceneNode*>(currentSwatch);
    // currentNode is the preview, since draw sets it before updating the animator that runs this
    // action.
    const Rgb picked = currentNode->colour;
    current->setColour(picked.red, picked.green, picked.blue);
    currentPaint = picked;
    current->states.enterState(0);
}

void storePickedColour(void* dialogRoot) {
    const int32_t number = currentAction->i1;
    const Rgb swatch = currentNode->colour;
    const std::optional<Rgb> stored = progressBook->paintColour(number);
    // The comparison is exact, so an unchanged colour leaves the book, and with it the saver's
    // bytes, untouched.
    if (!stored || stored->red != swatch.red || stored->green != swatch.green ||
        stored->blue != swatch.blue) {
        progressBook->setCustomPaint(number, swatch);
    }
    static_cast<SceneNode*>(dialogRoot)->states.enterState(1);
    dialogOpen = false;
}

void restoreBrushColour(void*) {
    currentPaint = {currentAction->d1, currentAction->d2, currentAction->d3};
}
