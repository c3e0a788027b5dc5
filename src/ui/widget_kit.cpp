/*
 * Supplies the building blocks of the dialogs and the per-tick actions that animate them. Each
 * builder creates scene nodes whose state 0 holds the live actions (click, hover, pop-in,
 * check-box show) and whose state 1 fades or pops them out. The widget builders return a link to
 * that state, so a dialog root can close all its widgets at once. Clicks go through clickOrKey,
 * which ignores input while the pop animations hold dialogBusy, and otherwise accepts a left press
 * over the widget or an optional key. dialogOpen and nestedDialogOpen decide which dialog Escape
 * closes.
 */
#include "ui/widget_kit.h"

#include "app/game_loop.h"
#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/progress_book.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/web_links.h"

#include <SDL.h>

#include <cmath>

namespace {

constexpr double kQuarterTurn = 1.57079632679489;
// A hovered button grows by this much of its size a millisecond.
constexpr double kHoverGrowthPerMs = 1.0 / 1100;

const char* archiveFor(bool fromLanguage) {
    return fromLanguage ? progressBook->languageArchive() : kDialogArchive;
}

// Lowers the node's alpha to `limit` when it is above it.
void lowerAlphaTo(SceneNode& node, double limit) {
    if (node.alpha > limit)
        node.setAlpha(limit);
}

SceneNode* newButtonNode(const char* imageKey, DialogPoint position, bool imageFromLanguage) {
    auto* button = new SceneNode;
    // Buttons and the unchecked box get the pickable draw callback; pictures, the check mark and
    // the overlay do not.
    button->addDrawCallback(pickableCallback, 0);
    button->addModel(archiveFor(imageFromLanguage), imageKey);
    button->transform.setPosition(position.x, position.y, position.z);
    return button;
}

void addHoverGrow(NodeStateMachine& states, HoverMode hoverMode, double hoverScale,
                  bool linkButton) {
    Action hover = makeAction(0);
    // The hover action keeps the hover mode in i1, the link-button flag in i2 and the target scale
    // in d1, as hoverGrow reads them.
    hover.setCallback(hoverGrow, hoverMode, linkButton ? 1 : 0, hoverScale, 0.0, 0.0);
    states.addAction(hover);
}

void addFadeOutState(SceneNode& node) {
    node.states.addState();
    node.states.addAction(fadeOut);
}

bool topEscapeAllowed() {
    // Escape closes the top dialog only while no nested one is open, so a press closes the nested
    // dialog first.
    return dialogOpen && !nestedDialogOpen;
}

void closeTopDialogInto(int32_t state) {
    if (!clickOrKey(isHoveredInTopDialog(), topEscapeAllowed() ? SDLK_ESCAPE : kNoKey))
        return;
    dialogOpen = false;
    playButtonSound();
    static_cast<SceneNode*>(currentAction->userData)->states.enterState(state);
}

}  // namespace

void playButtonSound() {
    soundMixer->play("button.wav", false);
}

// A busy dialog takes no input. A left press over the widget wins; otherwise the key counts only
// when it is pressed and consumeKey succeeds, and kNoKey turns the key off.
bool clickOrKey(bool hovered, int key) {
    if (dialogBusy)
        return false;
    if (hovered && leftPressed)
        return true;
    return key != kNoKey && isKeyPressed(key) && consumeKey();
}

bool isHoveredUnder(int32_t hoverMode, bool linkButton) {
    if (hoverMode == topDialog)
        return isHoveredInTopDialog();
    // Outside the top dialog a link button responds only while a nested dialog is open; other
    // widgets need only the hover.
    return isHovered() && (!linkButton || nestedDialogOpen);
}

SceneNode* makeDialogPanel(const char* backgroundKey, const char* captionKey, DialogPoint position,
                           bool captionFromLanguage) {
    auto* panel = new SceneNode;
    // Starting at a thousandth of its size keeps the panel out of sight until panelPopIn's first
    // tick sets its scale.
    panel->transform.setScale(0.001, 0.001, 0.001);
    panel->addModel(kDialogArchive, backgroundKey);
    panel->addModel(archiveFor(captionFromLanguage), captionKey);
    panel->transform.setPosition(position.x, position.y, position.z);
    for (ActionCallback pop : {panelPopIn, panelPopOut}) {
        panel->states.addState();
        Action action = makeAction(0);
        // Both pop actions get the panel's position in d1 to d3, since they scale it from and away
        // from the origin.
        action.setCallback(pop, position.x, position.y, position.z);
        panel->states.addAction(action);
    }
    panel->states.enterState(0);
    panel->scaleChildren = true;
    currentNode->addChild(panel);
    return panel;
}

// State 0 runs the click action and the hover growth; the click gets param1 to param3 in i1 to i3
// and clickTarget as userData. State 1 fades the button.
StateLink makeTextButton(SceneNode* parent, const char* imageKey, DialogPoint position,
                         ActionCallback clickAction, SceneNode* clickTarget, HoverMode hoverMode,
                         bool imageFromLanguage, int32_t param1, int32_t param2, int32_t param3,
                         double hoverScale) {
    SceneNode* button = newButtonNode(imageKey, position, imageFromLanguage);
    button->states.addState();
    Action click = makeAction(0);
    click.setCallback(clickAction, param1, param2, param3, 0, 0, 0);
    click.userData = clickTarget;
    button->states.addAction(click);
    addHoverGrow(button->states, hoverMode, hoverScale, false);
    button->states.enterState(0);
    parent->addChild(button);
    addFadeOutState(*button);
    return {&button->states, 1};
}

StateLink makeLinkButton(SceneNode* parent, const char* imageKey, DialogPoint position,
                         int32_t linkIndex, double hoverScale, HoverMode hoverMode,
                         bool imageFromLanguage) {
    SceneNode* button = newButtonNode(imageKey, position, imageFromLanguage);
    button->states.addState();
    Action click = makeAction(0);
    click.setCallback(openLinkOnClick, linkIndex, 0, hoverMode, 0, 0, 0);
    button->states.addAction(click);
    addHoverGrow(button->states, hoverMode, hoverScale, true);
    button->states.enterState(0);
    addFadeOutState(*button);
    parent->addChild(button);
    return {&button->states, 1};
}

StateLink makeCheckBox(SceneNode* parent, DialogPoint position, bool* flag) {
    // Two nodes sit at the same place: the check mark shows or hides with the flag, and the
    // unchecked box takes the clicks.
    auto* checked = new SceneNode;
    checked->addModel(kDialogArchive, "checked");
    checked->transform.setPosition(position.x, position.y, position.z);
    checked->states.addState();
    Action show = makeAction(0);
    show.setCallback(checkBoxShow, flag);
    show.i1 = *flag ? 0 : 1;  // the opposite, so that the first tick applies the flag
    checked->states.addAction(show);
    checked->states.enterState(0);
    addFadeOutState(*checked);

    auto* unchecked = new SceneNode;
    unchecked->addDrawCallback(pickableCallback, 0);
    unchecked->addModel(kDialogArchive, "unchecked");
    unchecked->transform.setPosition(position.x, position.y, position.z);
    unchecked->states.addState();
    unchecked->states.addAction(checkBoxToggle, flag);
    unchecked->states.enterState(0);
    addFadeOutState(*unchecked);
    // Fading the unchecked box also fades the check mark, so the one returned link closes both.
    unchecked->states.addLink(&checked->states, 1);

    parent->addChild(unchecked);
    parent->addChild(checked);
    return {&unchecked->states, 1};
}

StateLink makeOverlay(SceneNode* parent) {
    auto* overlay = new SceneNode;
    overlay->addModel(kDialogArchive, "menu_alpha");
    enterActionState(*overlay, overlayFadeIn);
    overlay->states.addState();
    overlay->states.addAction(overlayFadeOut);
    (parent != nullptr ? parent : currentNode)->addChild(overlay);
    return {&overlay->states, 1};
}

void closeTopDialog(void*) {
    closeTopDialogInto(1);
}

void closeTopDialogVia2(void*) {
    closeTopDialogInto(2);
}

void closeNestedDialog(void*) {
    if (!clickOrKey(isHovered(), SDLK_ESCAPE))
        return;
    nestedDialogOpen = false;
    playButtonSound();
    static_cast<SceneNode*>(currentAction->userData)->states.enterState(1);
}

void confirmQuit(void*) {
    if (clickOrKey(isHovered(), SDLK_RETURN))
        quitGame();
}

void removeDialogAfter(void*) {
    if (currentAction->time <= currentAction->d1)
        return;
    // d1 holds the dialog animation length; once it has passed, input is allowed again and the
    // dialog root is released.
    dialogBusy = false;
    currentNode->requestRelease();
}

void addRemoveDialogAfter(SceneNode* dialogRoot) {
    Action remove = makeAction(0);
    remove.setCallback(removeDialogAfter, kDialogAnimationMs, 0, 0);
    dialogRoot->states.addAction(remove);
}

void panelPopIn(void*) {
    const Action& a = *currentAction;
    Transform& transform = currentNode->transform;
    dialogBusy = a.time <= kClickDelayMs;
    if (a.time <= kDialogAnimationMs) {
        // Example: halfway through, s = sin(π/4) ≈ 0.71, so the panel stands at 0.71 of its
        // position and size along x and z, while y keeps d2 and scale 1.
        double s = std::sin(a.time * kQuarterTurn / kDialogAnimationMs);
        transform.setPosition(a.d1 * s, a.d2, a.d3 * s);
        transform.setScale(s, 1, s);
        return;
    }
    transform.setPosition(a.d1, a.d2, a.d3);
    transform.setScale(1, 1, 1);
    finishAction();
}

void panelPopOut(void*) {
    const Action& a = *currentAction;
    SceneNode& panel = *currentNode;
    if (a.time <= kDialogAnimationMs) {
        // Popping out, s again runs from 0 to 1: the panel grows to twice its size, moves out to
        // twice its position and fades linearly, for example to alpha 0.5 at half time.
        double s = std::sin(a.time * kQuarterTurn / kDialogAnimationMs);
        dialogBusy = true;
        panel.transform.setPosition(a.d1 + a.d1 * s, a.d2, a.d3 + a.d3 * s);
        lowerAlphaTo(panel, 1 - a.time / kDialogAnimationMs);
        panel.transform.setScale(1 + s, 1, 1 + s);
        return;
    }
    dialogBusy = false;
    panel.transform.setPosition(2 * a.d1, a.d2, 2 * a.d3);
    panel.transform.setScale(2, 1, 2);
    panel.setAlpha(0);
    finishAction();
}

void hoverGrow(void*) {
    Action& a = *currentAction;
    Transform& transform = currentNode->transform;
    const double hoverScale = a.d1;
    // time is reset to 0 every tick, so it holds the milliseconds since the last tick, and step is
    // the growth for that span.
    const double step = a.time * kHoverGrowthPerMs;
    if (isHoveredUnder(a.i1, a.i2 != 0)) {
        if (transform.scaleX() < hoverScale) {
            transform.scaleBy(step, step, step);
            // Overshoot is clamped to the hover scale, and shrinking stops at 1.
            if (transform.scaleX() > hoverScale)
                transform.setScale(hoverScale, hoverScale, hoverScale);
        }
    } else if (transform.scaleX() > 1) {
        transform.scaleBy(-step, -step, -step);
        if (transform.scaleX() < 1)
            transform.setScale(1, 1, 1);
    }
    a.time = 0;
}

void fadeOut(void*) {
    if (currentAction->time <= kDialogAnimationMs) {
        // fadeOut only lowers alpha, so a hidden node, such as the mark of a clear check box,
        // stays hidden.
        lowerAlphaTo(*currentNode, 1 - currentAction->time / kDialogAnimationMs);
        return;
    }
    currentNode->setAlpha(0);
    finishAction();
}

void overlayFadeIn(void*) {
    if (currentAction->time <= kDialogAnimationMs) {
        currentNode->setAlpha(currentAction->time / kDialogAnimationMs);
        return;
    }
    currentNode->setAlpha(1);
    finishAction();
}

void overlayFadeOut(void*) {
    if (currentAction->time <= kDialogAnimationMs) {
        currentNode->setAlpha(1 - currentAction->time / kDialogAnimationMs);
        return;
    }
    currentNode->setAlpha(0);
    finishAction();
}

void checkBoxShow(void* flagPointer) {
    const bool flag = *static_cast<bool*>(flagPointer);
    Action& a = *currentAction;
    // i1 holds the flag last applied, so alpha is set only when the flag changes.
    if (flag == (a.i1 != 0))
        return;
    a.i1 = flag ? 1 : 0;
    currentNode->setAlpha(flag ? 1 : 0);
}

void checkBoxToggle(void* flagPointer) {
    if (!clickOrKey(isHoveredInTopDialog(), kNoKey))
        return;
    // Asked for before the flag changes: switching effects on is silent.
    playButtonSound();
    bool& flag = *static_cast<bool*>(flagPointer);
    flag = !flag;
}
