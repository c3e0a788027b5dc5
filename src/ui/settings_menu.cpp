/*
 * Builds the settings menu and reacts to what it changes. openSettingsMenu makes a root whose
 * state 0 runs buildSettingsMenu and whose state 1 fades the overlay and closes the root. A
 * watcher node under the panel turns changes of the music, number-mode and hard-set flags into
 * their effects. Choosing a language fades and releases the panel, then after 250 ms puts the root
 * back in state 0, so the menu is built again in the new language.
 */
#include "app/game_loop.h"
#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/game_screen.h"
#include "game/progress_book.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/web_links.h"
#include "ui/widget_kit.h"

namespace {

// The panel's states beyond pop-in (0) and pop-out (1).
enum PanelState { closeState = 2, rebuildState = 3, fadeEverythingState = 4 };

constexpr const char* kLanguageKeys[] = {"setup_lang_en", "setup_lang_de", "setup_lang_es",
                                         "setup_lang_ru", "setup_lang_fr"};

// Each watcher remembers the flag it last saw in i1.
void addWatcher(NodeStateMachine& states, ActionCallback watcher, bool flag) {
    // Seeding i1 with the flag's current value keeps the first tick from counting as a change.
    Action action = makeAction(watcher, nullptr);
    action.i1 = flag ? 1 : 0;
    states.addAction(action);
}

void addWatchers(SceneNode* panel) {
    auto* watchers = new SceneNode;
    watchers->states.addState();
    addWatcher(watchers->states, musicWatcher, progressBook->musicOn);
    addWatcher(watchers->states, numberModeWatcher, progressBook->numberMode);
    addWatcher(watchers->states, hardSetWatcher, progressBook->hardSet);
    watchers->states.enterState(0);
    panel->addChild(watchers);
}

// Returns true, and remembers the flag, when it changed since the last tick.
bool flagChanged(bool flag) {
    // i1 holds the flag as 0 or 1; for example, i1 1 with the flag now false returns true and
    // stores 0.
    const bool changed = flag != (currentAction->i1 != 0);
    currentAction->i1 = flag ? 1 : 0;
    return changed;
}

}  // namespace

void openSettingsMenu() {
    playButtonSound();
    auto* root = new SceneNode;
    StateLink overlay = makeOverlay(root);
    root->states.addState();
    root->states.addAction(buildSettingsMenu, nullptr, -1);
    root->states.enterState(0);
    dialogHost->addChild(root);
    root->states.addState();
    root->states.addLink(overlay);
    Action close = makeAction(0);
    close.setCallback(closeAfterAction, kDialogAnimationMs, 0, 0);
    root->states.addAction(close);
}

void buildSettingsMenu(void*) {
    SceneNode* root = currentNode;
    dialogOpen = true;
    SceneNode* panel = makeDialogPanel("menu_dialog", "setup", {0, kTopPanelDepth, 0}, true);
    ProgressBook& book = *progressBook;
    std::vector<StateLink> widgets;
    // Each check box writes straight into its ProgressBook flag; the watchers pick the change up
    // on the next tick.
    for (auto [flag, z] : {std::pair{&book.soundOn, kSoundRow},
                           {&book.musicOn, kMusicRow},
                           {&book.numberMode, kNumbersRow},
                           {&book.hardSet, kHardSetRow}}) {
        widgets.push_back(makeCheckBox(panel, onPanel({kCheckBoxColumn, z}), flag));
    }
    addWatchers(panel);
    // The close button targets the panel and enters its state 2 rather than 1, so the panel runs
    // the close chain built below.
    widgets.push_back(makeTextButton(panel, "button_close", onPanel(kSettingsCloseButton),
                                     closeTopDialogVia2, panel, topDialog, false, 0, 0, 0, 1.1));
    widgets.push_back(makeTextButton(panel, "setup_button_about", onPanel(kAboutButton),
                                     openAboutDialog, nullptr, topDialog, true, 0, 0, 0, 1.1));
    widgets.push_back(makeTextButton(panel, "setup_button_clearall", onPanel(kClearAllButton),
                                     openClearAllDialog, nullptr, topDialog, true, 0, 0, 0, 1.1));
    widgets.push_back(makeLinkButton(panel, "button_facebook", onPanel(kSettingsCommunityButton),
                                     kCommunityLink, 1.05, topDialog, false));
    for (int32_t language = 0; language < 5; ++language) {
        widgets.push_back(makeLanguageButton(panel, language,
                                             onPanel({kLanguageColumns[language], kLanguageRow})));
    }

    NodeStateMachine& states = panel->states;
    // makeDialogPanel has already made states 0 and 1, so these three states must be added in the
    // order of PanelState: 2, 3 and 4.
    states.addState();  // close
    // Closing links the root's state 1, which fades the overlay and closes the root, and the
    // panel's state 4, which fades the widgets.
    states.addLink(&root->states, 1);
    states.addLink(&states, fadeEverythingState);
    states.addState();  // rebuild in a new language
    states.addLink(&states, fadeEverythingState);
    // The rebuild state releases the old panel after the dialog animation, and reopenAfter
    // re-enters the root's state 0 (i1 0) after d1 = 250 ms to build the new one.
    addRemoveDialogAfter(panel);
    Action reopen = makeAction(0);
    reopen.setCallback(reopenAfter, 0, 250.0, 0.0, 0.0);
    reopen.userData = root;
    states.addAction(reopen);
    states.addState();  // fade everything
    // State 4 pops the panel out and fades every widget in the list.
    states.addLink(&states, 1);
    for (StateLink widget : widgets)
        states.addLink(widget);
}

StateLink makeLanguageButton(SceneNode* panel, int32_t languageIndex, DialogPoint position) {
    const char* key = kLanguageKeys[languageIndex];
    // Every other language is a button carrying its index in i1 for chooseLanguage.
    if (languageIndex != progressBook->language()) {
        return makeTextButton(panel, key, position, chooseLanguage, panel, topDialog, false,
                              languageIndex, 0, 0, 1.1);
    }
    // The language in use is a picture with the marker behind it, not a button.
    auto* picture = new SceneNode;
    picture->addModel(kDialogArchive, key);
    picture->transform.setPosition(position.x, position.y, position.z);
    picture->states.addState();
    picture->states.addAction(fadeOut);
    auto* marker = new SceneNode;
    marker->addModel(kDialogArchive, "setup_lang_cursor");
    marker->transform.setPosition(position.x, -0.1, position.z);
    marker->states.addState();
    // The returned link is the marker's state 0, its fade state, which is never entered at build;
    // entering it also starts the picture's fade state 0.
    marker->states.addLink(&picture->states, 0);
    marker->states.addAction(fadeOut);
    panel->addChild(marker);
    panel->addChild(picture);
    return {&marker->states, 0};
}

void chooseLanguage(void* panel) {
    if (!clickOrKey(isHoveredInTopDialog(), kNoKey))
        return;
    playButtonSound();
    progressBook->setLanguage(currentAction->i1);
    // The language is set before the rebuild starts, so the rebuilt menu uses the new language.
    static_cast<SceneNode*>(panel)->states.enterState(rebuildState);
}

void reopenAfter(void* node) {
    if (currentAction->time <= currentAction->d1)
        return;
    static_cast<SceneNode*>(node)->states.enterState(currentAction->i1);
    finishAction();
}

void openAboutDialog(void*) {
    if (!clickOrKey(isHoveredInTopDialog(), kNoKey))
        return;
    playButtonSound();
    runDeferred(buildAboutDialog, 0);
}

void openClearAllDialog(void*) {
    if (!clickOrKey(isHoveredInTopDialog(), kNoKey))
        return;
    playButtonSound();
    runDeferred(buildClearAllDialog, 0);
}

void musicWatcher(void*) {
    const bool wasOn = currentAction->i1 != 0;
    // Only switching music on is acted on here, by starting the looping track.
    if (progressBook->musicOn && !wasOn)
        soundMixer->play("music.wav", true);
    currentAction->i1 = progressBook->musicOn ? 1 : 0;
}

void numberModeWatcher(void*) {
    if (!flagChanged(progressBook->numberMode))
        return;
    rebuildPage = true;
    undoAvailable = false;
}

void hardSetWatcher(void*) {
    if (!flagChanged(progressBook->hardSet))
        return;
    // A hard-set change shows the current page from the set, keeps the palette on rebuild and
    // drops undo.
    showCurrentPageFromSet();
    keepPaletteOnRebuild = true;
    undoAvailable = false;
}
