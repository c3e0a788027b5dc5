#pragma once

#include "ui/widget_kit.h"

#include <cstdint>

// The dialogs. Builders run through runDeferred on a fresh dialog root under
// the dialog host (the root is `currentNode` while they run); each sets its
// dialog flag, builds its panel and widgets, and gives the root a closing
// state 1 that fades everything and releases the root 500 ms later.

// Confirmations: leave the game, wipe the page on screen, wipe every page.
void buildExitDialog(void*);
void buildClearPageDialog(void*);
void buildClearAllDialog(void*);  // nested, over the settings menu
void confirmClearPage(void*);     // OK rules; userData the dialog root
void confirmClearAll(void*);

// The colours dialog for the paint in the action's i1.
void buildColoursDialog(void*);
void paletteHover(void*);        // palette node: the preview follows the mouse; release picks
void commitPreview(void*);       // preview swatch: the picked colour becomes the paint's
void storePickedColour(void*);   // current swatch: store a changed colour, then close
void restoreBrushColour(void*);  // dialog root: the paint's opening colour back on the brush

// The settings menu: opened by the menu button's click rule.
void openSettingsMenu();
void buildSettingsMenu(void*);
// One button of the language row; the language in use is a picture with a
// marker behind it instead.
StateLink makeLanguageButton(SceneNode* panel, int32_t languageIndex, DialogPoint position);
void openAboutDialog(void*);
void openClearAllDialog(void*);
void chooseLanguage(void*);  // i1: the language index; userData the panel
void reopenAfter(void*);     // after d1 ms the userData node enters state i1
void musicWatcher(void*);
void numberModeWatcher(void*);
void hardSetWatcher(void*);

// The help screen: explains the game and chooses the play mode.
void buildHelpScreen(void*);
void chooseMode(void*);  // i1: 1 numbers, 2 numbers on the hard set, 3 free colouring
void helpModeMarker(void*);

// The about dialog, nested over the settings menu, with the two link buttons.
void buildAboutDialog(void*);
