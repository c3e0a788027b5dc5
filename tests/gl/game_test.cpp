// The colouring game played through the real start-up, frame loop and SDL's
// event queue, on stand-in archives whose regions are a grid of squares.

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "audio/sound_mixer.h"
#include "game/colouring.h"
#include "game/game_screen.h"
#include "game/page_catalogue.h"
#include "game/palette.h"
#include "game/progress_book.h"
#include "resources/sub_mesh.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class Game : public PlayTest {
protected:
    void SetUp() override {
        skipHelpAtStart();  // these tests play on the bare game screen
        PlayTest::SetUp();
        runFrames(50);  // the page and palette are built and the tubes have grown in
    }

    static std::vector<SceneNode*> regions() { return pageNode->children.front()->children; }
    static int32_t paintOf(const SceneNode* region) { return region->animator.running.front().i2; }
    static SceneNode* tube(int32_t paint) {
        return paletteNode->children[size_t(paint)]->children.back();
    }
    static SceneNode* controls() { return pictureRoot->children[1]; }
    static SceneNode* offeredButtonAt(double x) {
        for (SceneNode* button : controls()->children) {
            if (button->transform.position[0] == x && !button->releaseRequested)
                return button;
        }
        return nullptr;
    }

    // A sound was asked for and sits in a playback slot.
    static bool soundStarted(const char* name) {
        const auto& names = soundMixer->decodedNames;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != name)
                continue;
            for (const MixChannel& slot : mixChannels) {
                if (slot.samples == soundMixer->decodedSounds[i].buf)
                    return true;
            }
        }
        return false;
    }

    // The effects that sit in a playback slot and are still playing.
    static std::vector<std::string> effectsPlaying() {
        std::vector<std::string> playing;
        const auto& names = soundMixer->decodedNames;
        for (const MixChannel& slot : mixChannels) {
            if (slot.looping || slot.position == slot.length)
                continue;
            for (size_t i = 0; i < names.size(); ++i) {
                if (slot.samples == soundMixer->decodedSounds[i].buf)
                    playing.push_back(names[i]);
            }
        }
        return playing;
    }

    // Quick clicks fill every slot; let the effects play out, as a player
    // pausing before the last region would.
    void waitForFreeEffectSlots() {
        auto busy = [] {
            for (const MixChannel& slot : mixChannels) {
                if (!slot.looping && slot.position != slot.length)
                    return true;
            }
            return false;
        };
        for (int frame = 0; frame < 500 && busy(); ++frame) {
            SDL_Delay(10);
            runFrames(1);
        }
    }

    // Picks each paint in turn and fills its regions, all but the very last
    // counted region, whose paint is left selected. Returns that region.
    SceneNode* fillEveryCountedRegionButTheLast() {
        std::vector<SceneNode*> counted;
        for (int32_t paint = 0; paint < paintCount; ++paint) {
            for (SceneNode* region : regions()) {
                if (paintOf(region) == paint)
                    counted.push_back(region);
            }
        }
        int32_t selected = -1;
        for (SceneNode* region : counted) {
            if (paintOf(region) != selected) {
                selected = paintOf(region);
                click(*tube(selected));
            }
            if (region != counted.back())
                click(*region);
        }
        return counted.back();
    }
};

// The last region fills the queue with (i mod paints) + 1 for twelve bursts;
// the first burst leaves at once from the tube just used, and every later
// one from a tube drawn out of the queue.
TEST_F(Game, ColouringAWholePageEndsInTwelveBurstsFromTheQueuedTubes) {
    struct Case {
        int32_t position;            // in the standard set
        std::vector<int32_t> queue;  // sorted
    };
    const Case cases[] = {
        {0, {1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8}},  // page 1: eight paints, 1 to 8 then 1 to 4
        {9, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7}},  // page 10: seven paints, 1 to 7 then 1 to 5
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.position + 1);
        pageBuilder = standardBuilder(page.position);
        rebuildPage = true;
        runFrames(50);
        SceneNode* last = fillEveryCountedRegionButTheLast();
        EXPECT_FALSE(progressBook->isPageComplete());
        int32_t lastTube = paintOf(last) + 1;

        waitForFreeEffectSlots();
        click(*last);
        EXPECT_TRUE(progressBook->isPageComplete());
        EXPECT_TRUE(soundStarted("finish.wav"));
        // The first burst took one number from the queue for the next one.
        EXPECT_EQ(celebrationBurstsLeft, 11);
        std::vector<int32_t> queued = celebrationQueue;
        queued.push_back(celebrationNumber);
        std::sort(queued.begin(), queued.end());
        EXPECT_EQ(queued, page.queue);
        // Fifty bubbles in the colour of the tube just used.
        Rgb lastPaint = paintColour(*pictureRecord(page.position + 1), lastTube - 1);
        int bubbles = 0;
        for (const SceneNode* child : pageNode->children)
            bubbles += child->colour == lastPaint;
        EXPECT_EQ(bubbles, 50);

        std::vector<int32_t> burstTubes;
        uint32_t lastBurst = frameTime;
        for (int frame = 0; frame < 250 && burstTubes.size() < 11; ++frame) {
            int32_t tubeDue = celebrationNumber;
            int32_t left = celebrationBurstsLeft;
            runFrames(1);
            if (celebrationBurstsLeft < left) {
                burstTubes.push_back(tubeDue);
                EXPECT_GE(frameTime - lastBurst, 200u);
                EXPECT_LE(frameTime - lastBurst, 224u);
                lastBurst = frameTime;
            }
        }
        EXPECT_EQ(celebrationBurstsLeft, 0);
        burstTubes.push_back(celebrationNumber);  // drawn, but no bursts are left for it
        std::sort(burstTubes.begin(), burstTubes.end());
        EXPECT_EQ(burstTubes, page.queue);
        progressBook->clearPage();
    }
}

// What a click on a region does in each mode, on an unfilled or a filled
// region, with its own paint (by number in colour by numbers, by colour in
// free colouring) or another one.
TEST_F(Game, AClickOnARegionFollowsTheRuleOfItsMode) {
    struct Case {
        bool numbers, filled, ownPaint;
        const char* sound;  // the effect the click starts, or none
        bool fills;         // the region shows the selected paint afterwards
        size_t undoAdded;
    };
    const Case cases[] = {
        {true, false, true, "scena.wav", true, 0},
        {true, false, false, "scena_false.wav", false, 0},
        {true, true, true, nullptr, false, 0},  // never a second fill sound
        {true, true, false, nullptr, false, 0},
        {false, false, false, "scena.wav", true, 1},
        {false, true, true, nullptr, false, 0},  // the same colour again: nothing to undo
        {false, true, false, "scena.wav", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.numbers ? "numbers" : "free") << ", "
                                          << (c.filled ? "filled" : "unfilled") << ", "
                                          << (c.ownPaint ? "own paint" : "other paint"));
        progressBook->numberMode = c.numbers;
        progressBook->clearPage();
        rebuildPage = true;
        runFrames(50);
        SceneNode* region = regions()[3];
        const int32_t elementId = region->animator.running.front().i1;
        // In free colouring a region's "own" paint is the colour it was filled with.
        const int32_t ownTube = c.numbers ? paintOf(region) : 4;
        const int32_t otherTube = c.numbers ? (ownTube + 1) % paintCount : 9;
        if (c.filled) {
            click(*tube(ownTube));
            click(*region);
            ASSERT_TRUE(progressBook->isElementFilled(elementId));
        }
        click(*tube(c.ownPaint ? ownTube : otherTube));
        const Rgb before = progressBook->elementColour(elementId);
        const size_t undoBefore = undoStack.size();
        waitForFreeEffectSlots();

        click(*region);
        EXPECT_EQ(effectsPlaying(), c.sound == nullptr ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.sound});
        EXPECT_EQ(progressBook->elementColour(elementId), c.fills ? currentPaint : before);
        EXPECT_EQ(undoStack.size(), undoBefore + c.undoAdded);
        if (c.undoAdded != 0) {
            EXPECT_EQ(undoStack.back().previous, before);
        }
    }
}

// A touch screen's tap brings its move, press and release at once: the press
// is judged where it happened, not where the pointer was before.
TEST_F(Game, ATapThatComesWithItsMoveFillsTheRegionTapped) {
    SceneNode* region = regions()[3];
    click(*tube(paintOf(region)));
    moveMouseOnto(*regions()[7]);
    const auto [x, y] = screenPointOf(*region);
    pushTapAt(x, y);
    runFrames(2);
    EXPECT_TRUE(progressBook->isElementFilled(region->animator.running.front().i1));
    EXPECT_FALSE(progressBook->isElementFilled(regions()[7]->animator.running.front().i1));
}

// In colour by numbers a fill keeps its paint's number, so giving the paint
// another colour re-tints the region; in free colouring the fill keeps its
// colour.
TEST_F(Game, AChangedPaintReTintsOnlyRegionsFilledByNumber) {
    for (bool numbers : {true, false}) {
        SCOPED_TRACE(numbers ? "numbers" : "free");
        progressBook->numberMode = numbers;
        progressBook->clearPage();
        rebuildPage = true;
        runFrames(50);
        SceneNode* region = regions()[3];
        const int32_t tubeNumber = numbers ? paintOf(region) : 4;
        click(*tube(tubeNumber));
        click(*region);
        const Rgb filled = currentPaint;
        const Rgb changed{0.2, 0.4, 0.9};
        progressBook->setCustomPaint(tubeNumber, changed);
        runFrames(120);  // about four time constants of the ease
        const Rgb expected = numbers ? changed : filled;
        EXPECT_NEAR(region->colour.red, expected.red, 0.02);
        EXPECT_NEAR(region->colour.green, expected.green, 0.02);
        EXPECT_NEAR(region->colour.blue, expected.blue, 0.02);
        progressBook->clearCustomPaints();
    }
}

// The brush sits under the mouse on the plane 17 units in front of the eye.
TEST_F(Game, TheBrushFollowsTheMouseOnItsPlane) {
    const SceneNode* handle = interfaceRoot->children.front()->children.front();
    const double edgeX = display->screenEdgeX(-17), edgeY = display->screenEdgeY(-17);
    const double pixel = 2 * std::abs(edgeX) / display->width;
    struct Case {
        int x, y;
        double wantX, wantY;
    };
    const Case cases[] = {
        {display->width / 2, display->height / 2, 0, 0},  // the centre pixel
        {0, 0, edgeX, -edgeY},                            // the top-left corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        moveMouseTo(c.x, c.y);
        EXPECT_NEAR(handle->transform.position[0], c.wantX, pixel);
        EXPECT_NEAR(handle->transform.position[1], c.wantY, pixel);
        EXPECT_EQ(handle->transform.position[2], 83);
    }
    EXPECT_EQ(handle->transform.position[0], edgeX);
    EXPECT_EQ(handle->transform.position[1], -edgeY);
}

// The bristles wear the paint, and are narrower while none is picked: a
// picked tube widens them in the frame of its click, a new page in colour by
// numbers narrows them again.
TEST_F(Game, TheBristlesShowThePaintAndNarrowWhileNoneIsPicked) {
    const SceneNode* bristles = interfaceRoot->children.front()->children.front()->children.front();
    auto scale = [bristles] {
        const double* s = bristles->transform.scale;
        return std::vector<double>{s[0], s[1], s[2]};
    };
    const std::vector<double> narrow{0.92, 0.92, 1}, full{1, 1, 1};
    ASSERT_TRUE(noPaintSelected);
    EXPECT_EQ(scale(), narrow);
    EXPECT_EQ(bristles->colour, kWhite);

    click(*tube(3));
    EXPECT_EQ(scale(), full);
    EXPECT_EQ(bristles->colour, paintColour(*pictureRecord(1), 3));

    pressKey(SDLK_RIGHT);
    EXPECT_EQ(scale(), narrow);
    EXPECT_EQ(bristles->colour, kWhite);
}

TEST_F(Game, WrongClickWarnsAndTheRightTubePulsesOnce) {
    click(*tube(0));
    SceneNode* region = nullptr;
    for (SceneNode* candidate : regions()) {
        if (paintOf(candidate) == 2)
            region = candidate;
    }
    click(*region);
    EXPECT_TRUE(soundStarted("scena_false.wav"));
    EXPECT_FALSE(progressBook->isElementFilled(region->animator.running.front().i1));
    EXPECT_EQ(wrongHintNumber, 0) << "tube 3 took the hint";
    int pulses = 0;
    for (const Action& action : tube(2)->animator.running)
        pulses += action.callback == tubeWrongPulse;
    EXPECT_EQ(pulses, 1);

    double smallest = 1;
    for (int frame = 0; frame < 30; ++frame) {
        runFrames(1);
        smallest = std::min(smallest, tube(2)->transform.scaleX());
    }
    EXPECT_NEAR(smallest, 0.93, 0.01);
    EXPECT_EQ(tube(2)->transform.scaleX(), 1);
}

TEST_F(Game, FreeColouringUndoesBackToUnfilled) {
    progressBook->numberMode = false;
    rebuildPage = true;
    runFrames(50);
    ASSERT_EQ(paletteNode->children.size(), 18u);
    SceneNode* region = regions().front();
    int32_t elementId = region->animator.running.front().i1;
    click(*tube(4));
    click(*region);
    Rgb red = currentPaint;
    click(*tube(9));
    click(*region);
    EXPECT_EQ(progressBook->elementColour(elementId), currentPaint);
    EXPECT_EQ(undoStack.size(), 2u);

    runFrames(50);  // the undo button grows in
    SceneNode* undo = offeredButtonAt(kUndoButtonX);
    ASSERT_NE(undo, nullptr);
    click(*undo);
    EXPECT_EQ(progressBook->elementColour(elementId), red);
    click(*undo);
    EXPECT_FALSE(progressBook->isElementFilled(elementId));
    EXPECT_FALSE(undoAvailable);
    runFrames(2);
    EXPECT_FALSE(undoButtonShown) << "the button goes";
    EXPECT_TRUE(region->drawMeshes) << "the region stays drawn and eases to white";
}

TEST_F(Game, ArrowsWrapAroundInBothSets) {
    pressKey(SDLK_LEFT);
    EXPECT_EQ(progressBook->currentPageId(), 15);
    pressKey(SDLK_RIGHT);
    EXPECT_EQ(progressBook->currentPageId(), 1);

    progressBook->hardSet = true;
    showCurrentPageFromSet();
    runFrames(2);
    EXPECT_EQ(regions().size(), pageRegions(*pictureRecord(1), true).size());
    pressKey(SDLK_LEFT);
    EXPECT_EQ(progressBook->currentPageId(), 15);
    EXPECT_EQ(regions().size(), pageRegions(*pictureRecord(15), true).size());
    pressKey(SDLK_RIGHT);
    EXPECT_EQ(progressBook->currentPageId(), 1);
}

TEST_F(Game, ColourByNumbersResetsThePaintAndFreeColouringKeepsIt) {
    click(*tube(1));
    SceneNode* palette = paletteNode;
    pressKey(SDLK_RIGHT);
    EXPECT_TRUE(noPaintSelected);
    EXPECT_EQ(currentPaint, kWhite);
    EXPECT_NE(paletteNode, palette) << "the new page's own tubes";

    progressBook->numberMode = false;
    rebuildPage = true;
    runFrames(50);
    click(*tube(5));
    Rgb chosen = currentPaint;
    palette = paletteNode;
    pressKey(SDLK_RIGHT);
    EXPECT_FALSE(noPaintSelected);
    EXPECT_EQ(currentPaint, chosen);
    EXPECT_EQ(paletteNode, palette);
}

TEST_F(Game, ResetButtonComesWithAChangedPaintAndGoesWhenCleared) {
    EXPECT_EQ(offeredButtonAt(-3.7), nullptr);
    SceneNode* oldTube = tube(0);
    progressBook->setCustomPaint(0, {0.1, 0.2, 0.3});
    runFrames(50);
    SceneNode* reset = offeredButtonAt(-3.7);
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(resetButtonShown);
    EXPECT_NE(tube(0), oldTube) << "the tube rebuilt itself in the new colour";
    EXPECT_EQ(tube(0)->children.front()->colour, (Rgb{0.1, 0.2, 0.3}));

    click(*reset);
    EXPECT_FALSE(progressBook->hasCustomPaints());
    runFrames(2);
    EXPECT_FALSE(resetButtonShown);
    runFrames(40);  // released 450 ms after it started to go
    EXPECT_EQ(offeredButtonAt(-3.7), nullptr);
    EXPECT_EQ(tube(0)->children.front()->colour, paintColour(*pictureRecord(1), 0));
}

TEST_F(Game, PageSevenCompletesWithoutItsUnnumberedRegions) {
    pageBuilder = standardBuilder(6);
    rebuildPage = true;
    runFrames(50);
    ASSERT_EQ(regions().size(), 46u);
    click(*fillEveryCountedRegionButTheLast());
    EXPECT_TRUE(progressBook->isPageComplete());
    EXPECT_GT(celebrationBurstsLeft + int(celebrationQueue.size()), 0) << "the celebration runs";
    for (SceneNode* region : regions()) {
        if (paintOf(region) == 9) {
            EXPECT_FALSE(region->drawMeshes);
        }
    }
}

TEST_F(Game, ClosingTheWindowSavesAndQuits) {
    click(*tube(0));
    click(*regions().front());
    SDL_Event close = {};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    runFrames(1);
    EXPECT_TRUE(quitStarted);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    for (int frame = 0; frame < 20 && gameRunning(); ++frame)
        runFrames(1);
    EXPECT_FALSE(gameRunning());
}

}  // namespace
