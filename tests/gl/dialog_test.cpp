// The dialogs played through the real start-up, frame loop and SDL's event
// queue, on stand-in archives where every widget is a small card at its
// place: opening, refusing early clicks, closing and releasing, and what
// each dialog's buttons do to the game.

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "audio/sound_mixer.h"
#include "game/game_screen.h"
#include "game/palette.h"
#include "game/progress_book.h"
#include "platform/web_browser.h"
#include "scene/draw_pass.h"
#include "scene/picture_cache.h"
#include "scene/scene_node.h"
#include "support/fixtures.h"
#include "ui/dialog_flags.h"
#include "ui/dialog_layout.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFrameMs = 16;

class Dialogs : public PlayTest {
protected:
    void SetUp() override {
        if (!helpAtStart_)
            skipHelpAtStart();
        PlayTest::SetUp();
        runFrames(50);  // the page, the palette and the buttons are in place
    }

    void waitMs(int milliseconds) { runFrames(milliseconds / kFrameMs + 1); }

    // The newest dialog root that is not going.
    static SceneNode* topRoot() {
        for (auto it = dialogHost->children.rbegin(); it != dialogHost->children.rend(); ++it) {
            if (!(*it)->releaseRequested)
                return *it;
        }
        return nullptr;
    }
    static std::vector<SceneNode*> panelsOf(const SceneNode* root) {
        std::vector<SceneNode*> panels;
        for (SceneNode* child : root->children) {
            if (child->scaleChildren)
                panels.push_back(child);
        }
        return panels;
    }
    static SceneNode* panelOf(const SceneNode* root) { return panelsOf(root).back(); }
    // The widget placed at (x, z) on its panel; the checked half of a check box
    // is the later of the two.
    static SceneNode* widgetAt(const SceneNode* panel, PanelPoint place) {
        SceneNode* found = nullptr;
        for (SceneNode* child : panel->children) {
            if (child->transform.position[0] == place.x && child->transform.position[2] == place.z)
                found = found == nullptr ? child : found;
        }
        EXPECT_NE(found, nullptr) << "no widget at " << place.x << ", " << place.z;
        return found;
    }
    static SceneNode* controls() { return pictureRoot->children[1]; }
    static SceneNode* menuButton() { return controls()->children[2]; }
    static SceneNode* offeredButtonAt(double x) {
        for (SceneNode* button : controls()->children) {
            if (button->transform.position[0] == x && !button->releaseRequested)
                return button;
        }
        return nullptr;
    }
    static SceneNode* tube(int32_t paint) {
        return paletteNode->children[size_t(paint)]->children.back();
    }
    static std::vector<SceneNode*> regions() { return pageNode->children.front()->children; }
    static int32_t elementOf(const SceneNode* region) {
        return region->animator.running.front().i1;
    }
    static int32_t paintOf(const SceneNode* region) { return region->animator.running.front().i2; }

    // Runs frames until the next one ticks the action `time` reads at exactly
    // `milliseconds`: frames are 16 ms apart on the hand-driven clock, and the
    // last gap is stretched to land on the time.
    void runUntilNextFrameAt(const std::function<double()>& time, double milliseconds) {
        while (time() + 2 * kFrameMs <= milliseconds)
            runFrames(1);
        ManualClock::advance(uint32_t(milliseconds - time() - kFrameMs));
    }
    static std::function<double()> popInTime(const SceneNode* panel) {
        return [panel] { return panel->animator.running.front().time; };
    }

    SceneNode* openSettingsMenuAndWait() {
        click(*menuButton());
        waitMs(200);
        EXPECT_TRUE(dialogOpen);
        return topRoot();
    }

    bool helpAtStart_ = false;
};

// The settings menu's check boxes and language buttons.
constexpr PanelPoint kNumbersBox{kCheckBoxColumn, kNumbersRow};
constexpr PanelPoint kHardBox{kCheckBoxColumn, kHardSetRow};
constexpr PanelPoint kSoundBox{kCheckBoxColumn, kSoundRow};
constexpr PanelPoint kMusicBox{kCheckBoxColumn, kMusicRow};
constexpr PanelPoint kEnglishButton{kLanguageColumns[0], kLanguageRow};
constexpr PanelPoint kGermanButton{kLanguageColumns[1], kLanguageRow};
constexpr PanelPoint kRussianButton{kLanguageColumns[3], kLanguageRow};

TEST_F(Dialogs, ExitDialogRefusesEarlyClicksThenClosesAndIsReleasedAfterHalfASecond) {
    pressKey(SDLK_ESCAPE);  // Escape on the bare game screen asks first
    SceneNode* root = topRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(dialogOpen);
    SceneNode* cancel = widgetAt(panelOf(root), kCancelButton);

    click(*cancel);  // within the first 150 ms of the pop-in
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(dialogBusy);

    waitMs(150);
    click(*cancel);
    EXPECT_FALSE(dialogOpen);
    runFrames(1);
    EXPECT_TRUE(dialogBusy);  // the panel pops out; nothing takes clicks

    click(*cancel);  // during the closing animation: nothing happens
    EXPECT_FALSE(dialogOpen);
    waitMs(400);
    EXPECT_FALSE(root->releaseRequested);
    waitMs(150);
    EXPECT_FALSE(dialogBusy);
    runFrames(3);  // torn down level by level
    EXPECT_TRUE(dialogHost->children.empty());

    pressKey(SDLK_ESCAPE);  // and it opens again
    EXPECT_TRUE(dialogOpen);
}

// A button of hover scale 1.1 grows 1/1100 a millisecond while hovered, up to
// 1.1, and shrinks as fast when left, never below 1.
TEST_F(Dialogs, HoveredButtonsGrowToTheirHoverScaleAndShrinkBackToOne) {
    pressKey(SDLK_ESCAPE);
    waitMs(600);
    SceneNode* ok = widgetAt(panelOf(topRoot()), kOkButton);
    moveMouseOnto(*ok);  // picked at the end of this frame
    EXPECT_EQ(ok->transform.scaleX(), 1.0);
    runFrames(2);  // hovered for 16 + 16 ms
    ManualClock::advance(7);
    runFrames(1);  // and 23 ms more
    EXPECT_NEAR(ok->transform.scaleX(), 1.05, 1e-9);
    runFrames(8);
    EXPECT_DOUBLE_EQ(ok->transform.scaleX(), 1.1);
    moveMouseTo(5, 5);
    runFrames(2);
    EXPECT_LT(ok->transform.scaleX(), 1.1);
    runFrames(8);
    EXPECT_DOUBLE_EQ(ok->transform.scaleX(), 1.0);
}

TEST_F(Dialogs, ReturnInTheExitDialogSavesAndQuits) {
    pressKey(SDLK_ESCAPE);
    waitMs(200);
    std::filesystem::remove(settingsFile());
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(quitStarted);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
}

TEST_F(Dialogs, ClearPageEmptiesTheListOfTheModeAndRebuildsOnlyInColourByNumbers) {
    for (bool numbers : {true, false}) {
        SCOPED_TRACE(numbers ? "colour by numbers" : "free colouring");
        if (!numbers) {
            changeColouringMode(ColouringMode::free);
            waitMs(100);
        }
        click(*tube(1));
        const int32_t paint = currentPaintNumber;
        progressBook->fillElement(elementOf(regions()[0]), {0.5, 0.2, 0.1}, paintOf(regions()[0]));
        waitMs(400);  // the clear button is offered and has grown in
        ASSERT_NE(offeredButtonAt(kClearButtonX), nullptr);
        click(*offeredButtonAt(kClearButtonX));
        waitMs(200);
        ASSERT_TRUE(dialogOpen);
        SceneNode* page = pageNode;
        SceneNode* palette = paletteNode;

        moveMouseTo(5, 5);  // Return clears wherever the mouse is
        pressKey(SDLK_RETURN);
        EXPECT_TRUE(progressBook->isPageBlank());
        EXPECT_FALSE(dialogOpen);
        waitMs(600);
        EXPECT_EQ(pageNode != page, numbers);
        EXPECT_EQ(paletteNode, palette);
        EXPECT_EQ(currentPaintNumber, paint);
    }
}

TEST_F(Dialogs, ClearAllWipesEveryModeOfEveryPageWhileTheMenuUnderItWaits) {
    ProgressBook& book = *progressBook;
    const int32_t onScreen = book.currentPageId();
    for (int32_t page : {onScreen == 4 ? 5 : 4, onScreen}) {
        book.selectPage(page);
        for (ColouringMode mode :
             {ColouringMode::numbers, ColouringMode::numbersHard, ColouringMode::free}) {
            book.setColouringMode(mode);
            book.fillElement(1, {0.3, 0.3, 0.3}, 0);
        }
    }
    book.setColouringMode(ColouringMode::numbers);

    SceneNode* menu = openSettingsMenuAndWait();
    SceneNode* settingsPanel = panelOf(menu);
    click(*widgetAt(settingsPanel, kClearAllButton));
    waitMs(200);
    ASSERT_TRUE(nestedDialogOpen);
    SceneNode* soundBox = widgetAt(settingsPanel, kSoundBox);
    click(*soundBox);  // the menu under the nested dialog is inert
    EXPECT_TRUE(book.soundOn);

    SceneNode* page = pageNode;
    SceneNode* palette = paletteNode;
    click(*widgetAt(panelOf(topRoot()), kOkButton));
    runFrames(3);
    EXPECT_NE(pageNode, page);  // colour by numbers: the page is rebuilt, the palette kept
    EXPECT_EQ(paletteNode, palette);
    EXPECT_FALSE(nestedDialogOpen);
    EXPECT_TRUE(dialogOpen);
    for (const auto* lists : {&book.numberFills, &book.numberFillsHard}) {
        for (const auto& list : *lists)
            EXPECT_TRUE(list.empty());
    }
    for (const auto* lists : {&book.freeFills, &book.freeFillsHard}) {
        for (const auto& list : *lists)
            EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(book.currentPageId(), onScreen);

    waitMs(600);
    click(*soundBox);  // the menu works again
    EXPECT_FALSE(book.soundOn);
}

// Clicks wait for the first 150 ms of the pop-in; one at 151 ms counts.
TEST_F(Dialogs, AClickAt150MsOfThePopInIsRefusedAndAt151MsAccepted) {
    for (auto [at, accepted] : {std::pair{150.0, false}, {151.0, true}}) {
        SCOPED_TRACE(at);
        pressKey(SDLK_ESCAPE);
        SceneNode* panel = panelOf(topRoot());
        SceneNode* cancel = widgetAt(panel, kCancelButton);
        // The panel grows as it pops in: the mouse goes onto the button one
        // frame before the press, where the button is then.
        runUntilNextFrameAt(popInTime(panel), at - kFrameMs);
        moveMouseOnto(*cancel);
        pushButtonPress();
        runFrames(1);
        EXPECT_EQ(popInTime(panel)(), at);
        EXPECT_EQ(dialogOpen, !accepted);
        if (dialogOpen)
            click(*cancel);
        waitMs(600);
        ASSERT_FALSE(dialogOpen);
    }
}

// The closed dialog's root stays until more than 500 ms have passed.
TEST_F(Dialogs, AClosedDialogIsReleasedOnlyAfter500Ms) {
    pressKey(SDLK_ESCAPE);
    waitMs(600);
    SceneNode* root = topRoot();
    click(*widgetAt(panelOf(root), kCancelButton));
    ASSERT_FALSE(dialogOpen);
    runUntilNextFrameAt([root] { return root->animator.running.back().time; }, 500);
    runFrames(1);
    EXPECT_FALSE(root->releaseRequested);
    runFrames(1);
    EXPECT_TRUE(root->releaseRequested);
}

TEST_F(Dialogs, EscapeClosesTheNestedDialogFirstThenTheMenu) {
    SceneNode* menu = openSettingsMenuAndWait();
    click(*widgetAt(panelOf(menu), kAboutButton));  // about
    waitMs(200);
    ASSERT_TRUE(nestedDialogOpen);
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(nestedDialogOpen);
    EXPECT_TRUE(dialogOpen);
    waitMs(600);
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(dialogOpen);
    waitMs(600);
    EXPECT_TRUE(dialogHost->children.empty());
}

TEST_F(Dialogs, SettingsCheckBoxesDriveMusicPageRebuildsAndTheSet) {
    ProgressBook& book = *progressBook;
    SceneNode* panel = panelOf(openSettingsMenuAndWait());
    auto musicLooping = [] {
        return std::any_of(std::begin(mixChannels), std::end(mixChannels),
                           [](const MixChannel& slot) { return slot.looping; });
    };
    click(*widgetAt(panel, kMusicBox));
    EXPECT_FALSE(book.musicOn);
    // What the audio thread does to a loop while the music is off.
    SDL_LockAudio();
    for (MixChannel& slot : mixChannels)
        slot.looping = false, slot.position = slot.length;
    SDL_UnlockAudio();
    click(*widgetAt(panel, kMusicBox));
    EXPECT_TRUE(book.musicOn);
    EXPECT_TRUE(musicLooping());

    const int32_t pageId = book.currentPageId();
    SceneNode* page = pageNode;
    click(*widgetAt(panel, kNumbersBox));
    runFrames(3);
    EXPECT_FALSE(book.numberMode);
    EXPECT_NE(pageNode, page);

    page = pageNode;
    SceneNode* palette = paletteNode;
    click(*widgetAt(panel, kHardBox));
    runFrames(3);
    EXPECT_TRUE(book.hardSet);
    EXPECT_NE(pageNode, page);
    EXPECT_EQ(paletteNode, palette);
    EXPECT_EQ(book.currentPageId(), pageId);

    // A flag changed elsewhere shows on the next frame.
    SceneNode* soundBox = widgetAt(panel, kSoundBox);
    auto shown = [&] {
        auto it = std::find(panel->children.begin(), panel->children.end(), soundBox);
        return (*(it + 1))->alpha;
    };
    EXPECT_EQ(shown(), 1.0);
    book.soundOn = false;
    runFrames(1);
    EXPECT_EQ(shown(), 0.0);
}

TEST_F(Dialogs, ChoosingALanguageRebuildsTheMenuInItWhileTheOverlayStays) {
    SceneNode* menu = openSettingsMenuAndWait();
    SceneNode* oldPanel = panelOf(menu);
    SceneNode* overlay = menu->children.front();
    SceneNode* english = widgetAt(oldPanel, kEnglishButton);
    EXPECT_TRUE(english->drawCallbacks.empty());  // the language in use is no button
    click(*widgetAt(oldPanel, kGermanButton));
    EXPECT_EQ(progressBook->language(), 1);

    waitMs(300);
    EXPECT_EQ(panelsOf(menu).size(), 2u);  // the new one pops in over the old one
    waitMs(300);
    ASSERT_EQ(panelsOf(menu).size(), 1u);
    SceneNode* panel = panelOf(menu);
    EXPECT_NE(panel, oldPanel);
    EXPECT_EQ(panel->modelPaks.back(), "langde.pak");
    EXPECT_EQ(widgetAt(panel, kAboutButton)->modelPaks.back(), "langde.pak");
    EXPECT_TRUE(widgetAt(panel, kGermanButton)->drawCallbacks.empty());
    EXPECT_FALSE(widgetAt(panel, kEnglishButton)->drawCallbacks.empty());
    EXPECT_EQ(menu->children.front(), overlay);
    EXPECT_EQ(overlay->alpha, 1.0);
    EXPECT_TRUE(dialogOpen);
    EXPECT_FALSE(dialogBusy);
}

TEST_F(Dialogs, ColoursDialogPicksTheColourUnderTheMouseOnRelease) {
    click(*tube(2));
    waitMs(400);
    ASSERT_NE(offeredButtonAt(kColourButtonX), nullptr);
    const Rgb opening = currentPaint;
    click(*offeredButtonAt(kColourButtonX));
    waitMs(200);
    ASSERT_TRUE(dialogOpen);
    SceneNode* panel = panelOf(topRoot());
    SceneNode* current = panel->children[0];
    SceneNode* preview = panel->children[1];
    SceneNode* palette = panel->children[2];

    // Hovering shows the colour in the preview only.
    moveMouseOnto(*palette);
    runFrames(1);
    const Rgb hovered = colourUnderMouse;
    EXPECT_NE(hovered, opening);
    EXPECT_EQ(preview->colour, hovered);
    EXPECT_EQ(current->colour, opening);
    EXPECT_EQ(currentPaint, opening);

    // Pressed over the palette, released beside it: nothing is picked.
    pushButtonDown();
    runFrames(1);
    moveMouseOnto(*current);
    pushButtonUp();
    runFrames(2);
    EXPECT_TRUE(dialogOpen);
    EXPECT_EQ(currentPaint, opening);

    // Pressed beside it, moved onto it, released there: picked.
    pushButtonDown();
    runFrames(1);
    moveMouseOnto(*palette);
    runFrames(1);  // held over the palette
    pushButtonUp();
    runFrames(4);
    EXPECT_EQ(currentPaint, hovered);
    EXPECT_EQ(progressBook->paintColour(2), hovered);
    EXPECT_FALSE(dialogOpen);
    waitMs(600);
    EXPECT_TRUE(dialogHost->children.empty());
}

// A tap delivers its press and release before the next frame, and often its
// move too: the palette still sees the press held, and where it happened.
TEST_F(Dialogs, ColoursDialogPicksOnATap) {
    click(*tube(2));
    waitMs(400);
    const Rgb opening = currentPaint;
    for (bool withItsMove : {false, true}) {
        SCOPED_TRACE(withItsMove ? "the tap comes with its move" : "the pointer rests there");
        progressBook->clearCustomPaints();
        currentPaint = opening;
        click(*offeredButtonAt(kColourButtonX));
        waitMs(600);  // popped in
        ASSERT_TRUE(dialogOpen);
        const auto [x, y] = screenPointOf(*panelOf(topRoot())->children[2]);  // the palette
        if (!withItsMove)
            moveMouseTo(x, y);
        pushTapAt(x, y);
        runFrames(6);
        EXPECT_FALSE(dialogOpen) << "the tap picked nothing";
        EXPECT_NE(currentPaint, opening);
        EXPECT_EQ(progressBook->paintColour(2), currentPaint);
        waitMs(600);
    }
}

// Closing without a pick puts back the paint the dialog opened with, whatever
// the paint became meanwhile.
TEST_F(Dialogs, ClosingTheColoursDialogPutsTheOpeningPaintBack) {
    click(*tube(2));
    waitMs(400);
    const Rgb opening = currentPaint;
    for (bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        click(*offeredButtonAt(kColourButtonX));
        waitMs(200);
        ASSERT_TRUE(dialogOpen);
        currentPaint = {0.1, 0.7, 0.3};
        if (byEscape) {
            pressKey(SDLK_ESCAPE);
        } else {
            click(*widgetAt(panelOf(topRoot()), kColoursCloseButton));
            runFrames(2);
        }
        EXPECT_FALSE(dialogOpen);
        EXPECT_EQ(currentPaint, opening);
        EXPECT_EQ(progressBook->paintColour(2), opening);
        EXPECT_FALSE(progressBook->hasCustomPaints());
        waitMs(600);
    }
}

// Link clicks start the browser through the recorder and quit.
std::vector<std::string> launchedAddresses;

class LinkClicks : public Dialogs {
protected:
    void SetUp() override {
        launchedAddresses.clear();
        previous_ = browserLauncher;
        browserLauncher = [](const std::string& address) { launchedAddresses.push_back(address); };
        Dialogs::SetUp();
    }
    void TearDown() override {
        Dialogs::TearDown();
        browserLauncher = previous_;
    }
    void (*previous_)(const std::string&) = nullptr;
};

TEST_F(LinkClicks, TheMenusLinkOpensTheCommunityPageAndQuits) {
    SceneNode* panel = panelOf(openSettingsMenuAndWait());
    click(*widgetAt(panel, kSettingsCommunityButton));
    ASSERT_EQ(launchedAddresses.size(), 1u);
    EXPECT_NE(launchedAddresses[0].find("/facebook/?utm_source=nimbletint"), std::string::npos);
    EXPECT_EQ(launchedAddresses[0].substr(launchedAddresses[0].size() - 3), "=en");
    EXPECT_TRUE(quitStarted);
}

#ifndef _WIN32
// With no xdg-open to start, the click still saves and quits, and no child
// of the launch is left. (The Windows launch is tried end to end under Wine.)
TEST_F(Dialogs, ALinkClickWithNoBrowserToStartStillQuits) {
    char emptyFolder[] = "/tmp/no-browser-XXXXXX";
    ASSERT_NE(mkdtemp(emptyFolder), nullptr);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", emptyFolder, 1);
    SceneNode* panel = panelOf(openSettingsMenuAndWait());
    click(*widgetAt(panel, kSettingsCommunityButton));
    setenv("PATH", oldPath.c_str(), 1);
    rmdir(emptyFolder);
    EXPECT_TRUE(quitStarted);
    runFrames(10);
    EXPECT_FALSE(gameRunning());
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

#endif

TEST_F(LinkClicks, AboutLinksReactOnlyWhileTheAboutDialogIsOpenAndFollowTheLanguage) {
    SceneNode* menu = openSettingsMenuAndWait();
    click(*widgetAt(panelOf(menu), kRussianButton));  // Russian
    waitMs(600);
    ASSERT_EQ(progressBook->language(), 3);
    click(*widgetAt(panelOf(menu), kAboutButton));
    waitMs(200);
    ASSERT_TRUE(nestedDialogOpen);
    SceneNode* about = topRoot();
    SceneNode* facebookInMenu = widgetAt(panelOf(menu), kSettingsCommunityButton);
    click(*facebookInMenu);  // the menu's own link is inert under the about dialog
    EXPECT_TRUE(launchedAddresses.empty());
    click(*widgetAt(panelOf(about), kAboutNewsButton));
    ASSERT_EQ(launchedAddresses.size(), 1u);
    EXPECT_NE(launchedAddresses[0].find("/twitter/?"), std::string::npos);
    EXPECT_EQ(launchedAddresses[0].substr(launchedAddresses[0].size() - 3), "=ru");
    EXPECT_TRUE(quitStarted);
}

class HelpScreen : public Dialogs {
protected:
    void SetUp() override {
        helpAtStart_ = true;
        Dialogs::SetUp();
    }
    static SceneNode* helpPanel() { return panelOf(topRoot()); }
    static SceneNode* modeButton(int mode) {
        return widgetAt(helpPanel(), {kHelpModeColumns[mode - 1], kHelpModeRow});
    }
    static SceneNode* marker() { return helpPanel()->children.front(); }
};

TEST_F(HelpScreen, OpensAtStartWithCopiesOfTheHiddenButtonsAndTheMarkerOnTheMode) {
    ASSERT_TRUE(dialogOpen);
    SceneNode* root = topRoot();
    // No paint picked, no undo, a blank page: all three copies carry a model.
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_TRUE(root->children[size_t(copy)]->hasModel) << copy;
    EXPECT_DOUBLE_EQ(marker()->transform.position[0], -4.57);
    EXPECT_EQ(marker()->alpha, 1.0);

    // F1 does nothing while the help screen is open; Escape closes it.
    pressKey(SDLK_F1);
    EXPECT_EQ(dialogHost->children.size(), 1u);
    pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(dialogOpen);
    EXPECT_TRUE(progressBook->numberMode);
    waitMs(600);

    // Reopened by F1 after a paint was picked: the colour button is real now.
    click(*tube(0));
    waitMs(400);
    pressKey(SDLK_F1);
    ASSERT_TRUE(dialogOpen);
    EXPECT_FALSE(topRoot()->children[0]->hasModel);
    EXPECT_TRUE(topRoot()->children[1]->hasModel);
}

TEST_F(HelpScreen, ModeButtonsSwitchTheModeRebuildAndClose) {
    struct Step {
        int mode;
        bool numberMode, hardSet, pageRebuilt, paletteKept;
    } steps[] = {
        {2, true, true, true, true},     // numbers to numbers on the hard set: palette kept
        {3, false, false, true, false},  // to free colouring: page and palette rebuilt
        {3, false, false, false, true},  // the mode in force: only closes
        {1, true, false, true, false},
    };
    waitMs(200);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        if (!dialogOpen) {
            pressKey(SDLK_F1);
            waitMs(200);
        }
        SceneNode* page = pageNode;
        SceneNode* palette = paletteNode;
        click(*modeButton(step.mode));
        EXPECT_FALSE(dialogOpen);
        EXPECT_EQ(progressBook->numberMode, step.numberMode);
        EXPECT_EQ(progressBook->hardSet, step.hardSet);
        waitMs(600);
        EXPECT_EQ(pageNode != page, step.pageRebuilt);
        EXPECT_EQ(paletteNode == palette, step.paletteKept);
        EXPECT_TRUE(dialogHost->children.empty());
    }
}

TEST_F(HelpScreen, NoMarkerInFreeColouringOnTheHardSetAndTheBoxKeepsItShut) {
    progressBook->numberMode = false;
    progressBook->hardSet = true;
    runFrames(1);
    EXPECT_EQ(marker()->alpha, 0.0);
    waitMs(200);
    click(*widgetAt(helpPanel(), kShowHelpCheckBox));
    EXPECT_FALSE(progressBook->showHelpAtStart);
    click(*modeButton(3));  // every button changes the mode here
    EXPECT_FALSE(progressBook->hardSet);
}

// Unticked and saved at quit, the box keeps the help screen from the next start.
TEST_F(HelpScreen, UntickedItStaysShutAtTheNextStart) {
    waitMs(200);
    click(*widgetAt(helpPanel(), kShowHelpCheckBox));
    ASSERT_FALSE(progressBook->showHelpAtStart);
    pressKey(SDLK_ESCAPE);  // closes the help screen
    waitMs(600);
    pressKey(SDLK_ESCAPE);  // asks to quit
    waitMs(200);
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(quitStarted);

    GameTest::TearDown();  // the game ends
    GameTest::SetUp();     // and starts again from the saved file
    runFrames(10);
    EXPECT_FALSE(progressBook->showHelpAtStart);
    EXPECT_FALSE(dialogOpen);
    EXPECT_TRUE(dialogHost->children.empty());
}

}  // namespace

// A whole session as a player would have it, start to quit: the leak check
// runs this one under valgrind, so it touches every screen once.
class PlaySession : public HelpScreen {};

TEST_F(PlaySession, ColoursOpensEveryDialogAndQuits) {
    ProgressBook& book = *progressBook;
    waitMs(200);
    click(*modeButton(1));  // the help screen of the first start chooses the mode
    waitMs(600);

    // Colour the whole page, with one wrong click on the way.
    int32_t selected = -1;
    for (int32_t paint = 0; paint < paintCount; ++paint) {
        for (SceneNode* region : regions()) {
            if (paintOf(region) != paint)
                continue;
            if (selected != paint)
                click(*tube(selected = paint));
            click(*region);
        }
        if (paint == 0) {
            for (SceneNode* region : regions()) {
                if (paintOf(region) == 1 && !book.isElementFilled(elementOf(region))) {
                    click(*region);
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(book.isPageComplete());
    waitMs(3000);  // the celebration plays out
    EXPECT_EQ(celebrationBurstsLeft, 0);

    // The colours dialog, then clearing the page.
    click(*offeredButtonAt(kColourButtonX));
    waitMs(200);
    moveMouseOnto(*panelOf(topRoot())->children[2]);  // the palette
    pushButtonDown();
    runFrames(1);
    pushButtonUp();
    waitMs(600);
    EXPECT_TRUE(book.hasCustomPaints());
    click(*offeredButtonAt(kClearButtonX));
    waitMs(200);
    pressKey(SDLK_RETURN);
    waitMs(600);
    EXPECT_TRUE(book.isPageBlank());

    // The settings menu with each of its nested dialogs and another language.
    SceneNode* menu = openSettingsMenuAndWait();
    click(*widgetAt(panelOf(menu), kMusicBox));
    click(*widgetAt(panelOf(menu), kAboutButton));  // about
    waitMs(200);
    pressKey(SDLK_ESCAPE);
    waitMs(600);
    click(*widgetAt(panelOf(menu), kClearAllButton));  // clear all
    waitMs(200);
    click(*widgetAt(panelOf(topRoot()), kCancelButton));  // cancel
    waitMs(600);
    click(*widgetAt(panelOf(menu), kRussianButton));  // Russian
    waitMs(600);
    EXPECT_EQ(book.language(), 3);
    pressKey(SDLK_ESCAPE);
    waitMs(600);

    // Free colouring from the help screen, a fill and its undo, another page.
    pressKey(SDLK_F1);
    waitMs(200);
    click(*modeButton(3));
    waitMs(600);
    click(*tube(4));
    click(*regions()[0]);
    EXPECT_FALSE(book.isPageBlank());
    waitMs(400);
    click(*offeredButtonAt(kUndoButtonX));
    EXPECT_TRUE(book.isPageBlank());
    pressKey(SDLK_RIGHT);
    waitMs(600);

    // Escape asks, Return confirms: saved and quitting.
    std::filesystem::remove(settingsFile());
    pressKey(SDLK_ESCAPE);
    waitMs(200);
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(quitStarted);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_TRUE(dialogHost->children.size() <= 1u);
}

namespace {

// The same session played twice on the hand-driven clock: once drawing every
// frame, once drawing only frames that differ from the last one drawn. The
// player must see the same screens, and the second run must draw nothing while
// the screen is still.
class StillFrames : public HelpScreen {
protected:
    static constexpr uint64_t kStillFrames = 40;
    struct Run {
        std::vector<std::vector<uint8_t>> shots;  // what the window showed at each checkpoint
        std::vector<uint64_t> drawnWhileStill;    // frames drawn in each still period
        std::vector<int> changesWhileStill;       // samples of a still period unlike its start
        uint64_t picturesPutBack = 0;             // frames whose picture came from the cache
    };

    void SetUp() override {
        frameDrawnHook = captureDrawnFrame;
        HelpScreen::SetUp();
    }
    void TearDown() override {
        HelpScreen::TearDown();
        skipStillFrames = true;
        frameDrawnHook = nullptr;
    }

    // Each frame drawn, as it goes to the window; a frame not drawn leaves
    // the window showing the last one.
    static std::vector<uint8_t>& lastDrawnFrame() {
        static std::vector<uint8_t> pixels;
        return pixels;
    }
    static void captureDrawnFrame() {
        auto& pixels = lastDrawnFrame();
        pixels.resize(size_t(display->width) * size_t(display->height) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, display->width, display->height, GL_RGB, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    static std::vector<uint8_t> shownFrame() { return lastDrawnFrame(); }

    // Lets every animation play out in few frames: they are 100 ms apart on
    // the hand-driven clock, and every animation follows the clock.
    void settle(int milliseconds) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 100) {
            ManualClock::advance(100 - kFrameMs);
            runFrames(1);
        }
    }

    void checkpoint(Run& run) {
        settle(600);
        run.shots.push_back(shownFrame());
    }

    // After a page build the regions take about three seconds to ease from
    // grey to white.
    void stillPeriod(Run& run) {
        settle(3200);
        uint64_t before = framesDrawn;
        const std::vector<uint8_t> start = shownFrame();
        int changes = 0;
        for (uint64_t frame = 0; frame < kStillFrames; frame += 10) {
            runFrames(10);
            changes += shownFrame() != start ? 1 : 0;
        }
        run.drawnWhileStill.push_back(framesDrawn - before);
        run.changesWhileStill.push_back(changes);
    }

    void checkpointThenStill(Run& run) {
        checkpoint(run);
        stillPeriod(run);
    }

    Run playSession() {
        Run run;
        const uint64_t putBack = pictureCache.timesPutBack;
        std::srand(7);             // the bubbles' places and the celebration's order
        checkpointThenStill(run);  // the help screen of a first start

        click(*modeButton(1));
        checkpointThenStill(run);  // the game screen with a blank page

        moveMouseOnto(*regions()[2]);
        checkpoint(run);  // the brush over the page
        click(*tube(paintOf(regions()[2])));
        click(*regions()[2]);
        checkpoint(run);  // a fill
        for (SceneNode* region : regions()) {
            if (paintOf(region) != paintOf(regions()[2])) {
                click(*region);
                break;
            }
        }
        runFrames(5);
        run.shots.push_back(shownFrame());  // mid-pulse of the right tube
        checkpointThenStill(run);           // a wrong click, played out

        int32_t selected = -1;
        for (int32_t paint = 0; paint < paintCount; ++paint) {
            for (SceneNode* region : regions()) {
                if (paintOf(region) != paint || progressBook->isElementFilled(elementOf(region)))
                    continue;
                if (selected != paint)
                    click(*tube(selected = paint));
                click(*region);
            }
        }
        runFrames(20);
        run.shots.push_back(shownFrame());  // the celebration under way
        settle(3000);
        checkpointThenStill(run);  // the finished page

        SceneNode* menu = openSettingsMenuAndWait();
        if (menu == nullptr)
            return run;
        checkpointThenStill(run);  // the settings menu
        click(*widgetAt(panelOf(menu), kAboutButton));
        waitMs(100);
        run.shots.push_back(shownFrame());  // the about dialog popping in
        checkpoint(run);
        pressKey(SDLK_ESCAPE);
        checkpoint(run);  // back in the menu
        pressKey(SDLK_ESCAPE);
        checkpointThenStill(run);  // back on the game screen
        run.picturesPutBack = pictureCache.timesPutBack - putBack;
        return run;
    }
};

TEST_F(StillFrames, SkippingFramesShowsTheSameScreensAndDrawsNothingWhileStill) {
    skipStillFrames = false;
    Run continuous;
    {
        SCOPED_TRACE("drawing every frame");
        continuous = playSession();
    }
    HelpScreen::TearDown();
    std::filesystem::remove(settingsFile());  // the second run starts afresh too
    skipStillFrames = true;
    HelpScreen::SetUp();
    Run skipping;
    {
        SCOPED_TRACE("skipping still frames");
        skipping = playSession();
    }

    ASSERT_EQ(continuous.shots.size(), skipping.shots.size());
    EXPECT_GE(skipping.shots.size(), 12u);
    EXPECT_TRUE(skipping.shots[0] != skipping.shots[1]) << "the help screen, then the game screen";
    for (size_t i = 0; i < skipping.shots.size(); ++i)
        EXPECT_TRUE(continuous.shots[i] == skipping.shots[i]) << "checkpoint " << i;
    EXPECT_GT(skipping.picturesPutBack, 0u) << "the cached picture was never put back";
    EXPECT_EQ(continuous.picturesPutBack, 0u) << "drawing every frame draws it whole";
    for (size_t i = 0; i < skipping.drawnWhileStill.size(); ++i) {
        // Drawing every frame shows that nothing moved, so that drawing none is right.
        EXPECT_EQ(continuous.drawnWhileStill[i], kStillFrames) << "still period " << i;
        EXPECT_EQ(continuous.changesWhileStill[i], 0) << "still period " << i;
        EXPECT_EQ(skipping.drawnWhileStill[i], 0u) << "still period " << i;
    }
}

}  // namespace
