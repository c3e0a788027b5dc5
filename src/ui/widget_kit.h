#pragma once

// The pieces every dialog is built from: a panel that pops in and out, text
// and link buttons that grow under the mouse, check boxes bound to a flag, and
// the dimming overlay. A widget is a scene node whose per-frame actions look
// at the input state themselves; each builder returns the link a dialog adds
// to its closing state, so that closing fades every widget at once.

#include "scene/action.h"
#include "ui/dialog_layout.h"

#include <cstdint>

struct SceneNode;

// A point in a dialog's frame: x right, y depth (away from the viewer), z up.
struct DialogPoint {
    double x = 0, y = 0, z = 0;
};

// When a button counts as hovered.
enum HoverMode : int32_t {
    topDialog = 1,     // under the mouse in the top-level dialog, no nested dialog open
    nestedDialog = 2,  // under the mouse (a link button also needs the nested dialog open)
};

// Depths of panels under their dialog root, and of widgets on a panel.
constexpr double kTopPanelDepth = -81.5;
constexpr double kNestedPanelDepth = -82.5;
constexpr double kWidgetDepth = -0.2;

// A widget's place on its panel, at a depth.
constexpr DialogPoint onPanel(PanelPoint place, double depth = kWidgetDepth) {
    return {place.x, depth, place.z};
}
// Every dialog's pop-in, pop-out and fades last this long; clicks wait for
// the first kClickDelayMs of a pop-in.
constexpr double kDialogAnimationMs = 500;
constexpr double kClickDelayMs = 150;

constexpr const char* kDialogArchive = "langall.pak";

// The panel: a background from "langall.pak" and a caption from the language
// archive (or "langall.pak"), added to `currentNode`. States: 0 pop-in
// (entered), 1 pop-out.
SceneNode* makeDialogPanel(const char* backgroundKey, const char* captionKey, DialogPoint position,
                           bool captionFromLanguage);

// A pickable button whose state 0 runs `clickAction` (userData `clickTarget`,
// i1..i3 the params) and the hover growth. Returns the link to its fade-out.
StateLink makeTextButton(SceneNode* parent, const char* imageKey, DialogPoint position,
                         ActionCallback clickAction, SceneNode* clickTarget, HoverMode hoverMode,
                         bool imageFromLanguage, int32_t param1, int32_t param2, int32_t param3,
                         double hoverScale);

// A button that opens a page of the maker's site (see web_links.h).
StateLink makeLinkButton(SceneNode* parent, const char* imageKey, DialogPoint position,
                         int32_t linkIndex, double hoverScale, HoverMode hoverMode,
                         bool imageFromLanguage);

// Two nodes at one place: "unchecked" (pickable, toggles the flag) under
// "checked" (shown while the flag is set, whoever sets it). Returns the link
// that fades both.
StateLink makeCheckBox(SceneNode* parent, DialogPoint position, bool* flag);

// The dimming overlay behind a dialog; a null parent means `currentNode`.
StateLink makeOverlay(SceneNode* parent);

// Click rules a dialog passes to makeTextButton; userData is the node to close.
void closeTopDialog(void*);      // click or Escape: the target enters state 1
void closeTopDialogVia2(void*);  // the same, entering state 2
void closeNestedDialog(void*);   // click or Escape in a nested dialog: state 1
void confirmQuit(void*);         // click or Return: save and quit

// On a dialog root's closing state: releases the root once d1 ms have passed.
void removeDialogAfter(void*);
// Adds removeDialogAfter(500) to the machine's state being edited.
void addRemoveDialogAfter(SceneNode* dialogRoot);

// Per-frame actions of the kit.
void panelPopIn(void*);
void panelPopOut(void*);
void hoverGrow(void*);
void fadeOut(void*);
void overlayFadeIn(void*);
void overlayFadeOut(void*);
void checkBoxShow(void*);    // userData: the flag
void checkBoxToggle(void*);  // userData: the flag

// The click shared by every button, box and rule.
void playButtonSound();
// A click rule that answers to no key.
constexpr int kNoKey = -1;
// Whether a click rule may fire: no panel animating, and either a left press
// while `hovered` or the key (consumed).
bool clickOrKey(bool hovered, int key);
// Whether the node being drawn counts as hovered under `hoverMode`. A link
// button in a nested dialog also needs the dialog open, so that it stops
// answering while the dialog closes.
bool isHoveredUnder(int32_t hoverMode, bool linkButton);
