// Finished pages kept as pictures, in the game on stand-in archives whose
// regions are a grid of squares.

#include "game/kept_picture.h"
#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/game_screen.h"
#include "game/page_catalogue.h"
#include "game/palette.h"
#include "game/progress_book.h"
#include "platform/pictures_folder.h"
#include "scene/enlarged_draw.h"
#include "scene/scene_node.h"
#include "settings/progress_saver.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/save_notice.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Kept in a global so that the capture-free lambda given to keptPicturesFolderSource can reach it;
// SetUp points it at a fresh folder for each test.
std::string testPicturesFolder;

// The colour of one screen pixel in each frame drawn, read just before the swap.
std::pair<int, int> probePlace;
// Red, green and blue of the probed pixel from the last frame drawn.
uint8_t probed[3] = {};
// probePlace uses a top-left origin like the window, while glReadPixels counts rows from the
// bottom, so the row is turned over with display->height.
void readProbe() {
    glReadPixels(probePlace.first, display->height - probePlace.second, 1, 1, GL_RGB,
                 GL_UNSIGNED_BYTE, probed);
}
// Brightness as the sum of the three bytes, from 0 to 765; the flash shows as a rise in this sum.
int probedSum() {
    return probed[0] + probed[1] + probed[2];
}

class KeptPicture : public PlayTest {
protected:
    void SetUp() override {
        skipHelpAtStart();  // the bare game screen
        PlayTest::SetUp();
        testPicturesFolder = folder_.path() + "/pictures";
        fs::create_directory(testPicturesFolder);
        keptPicturesFolderSource = [] { return testPicturesFolder; };
        // After this the page node and palette node exist, so tests can fill regions and click.
        runFrames(50);  // the page and palette are built
    }
    void TearDown() override {
        // The tile limit and the frame hook are globals that some tests change: put them back so
        // they do not carry into the next test.
        keptPictureTileLimit = 4096;
        frameDrawnHook = nullptr;
        PlayTest::TearDown();
    }

    // The page's first `count` regions filled with their paints.
    static void fillFirstRegions(size_t count) {
        // Regions come from the hard set when progressBook->hardSet says so, and each one is
        // filled with the paint its own number names; a count larger than the page's regions fills
        // them all.
        const PictureRecord* record = pictureRecord(progressBook->currentPageId());
        std::vector<PageRegion> regions = pageRegions(*record, progressBook->hardSet);
        for (size_t i = 0; i < std::min(count, regions.size()); ++i) {
            const PageRegion& region = regions[i];
            progressBook->fillElement(region.elementId, paintColour(*record, region.paintNumber),
                                      region.paintNumber);
        }
    }
    // directory_iterator gives no fixed order, so callers rely on the count, or on front() only
    // when a single file is there.
    static std::vector<std::string> picturesKept() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(testPicturesFolder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // A pixel counts only when all three bytes match the colour rounded to the nearest byte; for
    // example 0.5 gives 0.5 * 255 + 0.5 = 128, so the byte 128. The i + 2 bound skips a trailing
    // partial triple.
    static size_t pixelsOf(const RgbImage& image, const Rgb& colour) {
        size_t count = 0;
        for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
            count += image.pixels[i] == uint8_t(colour.red * 255 + 0.5) &&
                     image.pixels[i + 1] == uint8_t(colour.green * 255 + 0.5) &&
                     image.pixels[i + 2] == uint8_t(colour.blue * 255 + 0.5);
        }
        return count;
    }
    // A flash is a running action whose callback is keptPictureFlash on one of the page node's
    // children.
    static int flashesShown() {
        int count = 0;
        for (const SceneNode* child : pageNode->children)
            for (const Action& action : child->animator.running)
                count += action.callback == keptPictureFlash ? 1 : 0;
        return count;
    }
    // A sound counts as started when some mix channel plays the very sample buffer that was
    // decoded under that name, matched by pointer.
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
    // The key press goes onto SDL's queue, so it is seen only in the next frame the test runs.
    static void pushCtrlS() {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_s;
        event.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&event);
    }
};

// However small the tiles, the picture is the same, pixel for pixel, and
// larger than the window; the paints are there, and so is the paper.
TEST_F(KeptPicture, TilesSmallerThanThePictureDrawItWhole) {
    fillFirstRegions(4);
    runFrames(2);
    const RgbImage whole = drawPageForFile(*pageNode);
    // At the default limit of 4096 the whole picture takes two tiles in this window, and that
    // count is the baseline for the smaller limits below.
    const int32_t wholeTiles = enlargedTilesDrawn;
    ASSERT_EQ(std::max(whole.width, whole.height), kKeptPictureLongSide);
    EXPECT_GT(whole.height, whole.width);  // the picture box is 28 x 30
    EXPECT_LT(display->height, whole.height);
    EXPECT_EQ(wholeTiles, 2) << "a window of " << display->width << "x" << display->height;

    const Rgb firstPaint = paintColour(*pictureRecord(progressBook->currentPageId()), 0);
    EXPECT_GT(pixelsOf(whole, firstPaint), 1000u);
    EXPECT_GT(pixelsOf(whole, kWhite), 1000u);

    // Smaller limits force more and smaller tiles; the bytes must not change, so tile edges must
    // leave no seams or gaps.
    for (int32_t tileLimit : {512, 97}) {
        SCOPED_TRACE(tileLimit);
        keptPictureTileLimit = tileLimit;
        const RgbImage tiled = drawPageForFile(*pageNode);
        EXPECT_GT(enlargedTilesDrawn, wholeTiles);
        ASSERT_EQ(tiled.width, whole.width);
        ASSERT_EQ(tiled.height, whole.height);
        size_t differing = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i)
            differing += whole.pixels[i] != tiled.pixels[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The frame after the picture is drawn shows the game screen as before.
TEST_F(KeptPicture, TheScreenIsDrawnAsBeforeAfterAKeep) {
    fillFirstRegions(3);
    runFrames(40);
    // Drawn frames are forgotten first so that renderFrame draws the whole screen afresh and the
    // read-back does not depend on what an earlier frame left behind.
    forgetDrawnFrames();
    renderFrame();
    std::vector<uint8_t> before(size_t(display->width) * size_t(display->height) * 3);
    glReadPixels(0, 0, display->width, display->height, GL_RGB, GL_UNSIGNED_BYTE, before.data());
    keepPageOnScreen();
    finishPictureWrites();
    ASSERT_FALSE(keptPictureFailureSeen);
    forgetDrawnFrames();
    renderFrame();
    std::vector<uint8_t> after(before.size());
    glReadPixels(0, 0, display->width, display->height, GL_RGB, GL_UNSIGNED_BYTE, after.data());
    EXPECT_TRUE(before == after);
}

TEST_F(KeptPicture, CtrlSKeepsThePageWithAShutterAndAFlash) {
    fillFirstRegions(2);
    showCurrentPageFromSet();  // built again, the filled regions show their paints
    runFrames(300);            // and have eased to them
    // The probe sits on the first region, which has already eased to its paint, so `before` is the
    // paint's brightness.
    probePlace = screenPointOf(*pageNode->children.front()->children.front());
    frameDrawnHook = readProbe;
    forgetDrawnFrames();
    runFrames(1);
    const int before = probedSum();
    pushCtrlS();
    runFrames(1);
    EXPECT_TRUE(soundStarted("shutter.wav"));
    EXPECT_EQ(flashesShown(), 1);
    EXPECT_GT(before, 400) << "the first region's paint";
    // In the frame of the keep the flash must brighten the region by more than 100 over its paint.
    EXPECT_GT(probedSum(), before + 100) << "no flash over the picture";
    finishPictureWrites();
    ASSERT_EQ(picturesKept().size(), 1u);
    const std::string name = picturesKept().front();
    EXPECT_EQ(name.rfind(
                  std::string(pictureEnglishName(progressBook->currentPageId())) + "-standard-", 0),
              0u)
        << name;
    EXPECT_EQ(fs::path(lastKeptPicture), fs::path(testPicturesFolder) / name);
    runFrames(30);  // some 500 ms on the game's clock
    EXPECT_EQ(flashesShown(), 0);
    forgetDrawnFrames();
    runFrames(1);
    // Once the flash has ended the pixel must show exactly the paint again.
    EXPECT_EQ(probedSum(), before);

    // F12 keeps a picture on its own, but s needs Ctrl.
    pressKey(SDLK_F12);
    finishPictureWrites();
    EXPECT_EQ(picturesKept().size(), 2u);
    pressKey(SDLK_s);  // without Ctrl: not a keep
    finishPictureWrites();
    EXPECT_EQ(picturesKept().size(), 2u);
    EXPECT_FALSE(keptPictureFailureSeen);
    EXPECT_FALSE(pictureNoticeShown);
}

// Page 7 has two regions the numbers leave out: free colouring fills them too.
TEST_F(KeptPicture, FreeColouringKeepsThePageWhenItsLastBlankRegionIsFilled) {
    changeColouringMode(ColouringMode::free);
    for (int32_t pageId : {1, 7}) {
        SCOPED_TRACE(pageId);
        // Builders count from zero while page ids count from one.
        pageBuilder = standardBuilder(pageId - 1);
        rebuildPage = true;
        runFrames(50);
        const size_t keptBefore = picturesKept().size();
        const std::vector<SceneNode*> regions = pageNode->children.front()->children;
        ASSERT_FALSE(regions.empty());
        SceneNode* last = regions.back();
        for (const SceneNode* region : regions) {
            if (region != last)
                progressBook->fillElement(region->animator.running.front().i1, Rgb{0.5, 0.5, 0.5},
                                          0);
        }
        // Choosing a paint while a region is still blank must not keep a picture.
        click(*paletteNode->children.front()->children.back());  // any paint
        finishPictureWrites();
        EXPECT_EQ(picturesKept().size(), keptBefore);
        click(*last);
        finishPictureWrites();
        ASSERT_EQ(picturesKept().size(), keptBefore + 1);

        // A region of a finished page coloured again finishes nothing.
        click(*paletteNode->children.back()->children.back());
        click(*regions.front());
        finishPictureWrites();
        EXPECT_EQ(picturesKept().size(), keptBefore + 1);
    }
}

// The keys belong to the game screen: a dialog on top keeps nothing.
TEST_F(KeptPicture, TheKeysKeepNothingUnderADialog) {
    // The help screen is built through the deferred queue and needs frames to open.
    runDeferred(buildHelpScreen, 0);
    runFrames(40);
    ASSERT_TRUE(dialogOpen);
    pushCtrlS();
    runFrames(3);
    pressKey(SDLK_F12);
    finishPictureWrites();
    EXPECT_TRUE(picturesKept().empty());
    EXPECT_FALSE(soundStarted("shutter.wav"));
}

TEST_F(KeptPicture, TheNameSaysTheSet) {
    changeColouringMode(ColouringMode::numbersHard);
    runFrames(50);
    pressKey(SDLK_F12);
    finishPictureWrites();
    ASSERT_EQ(picturesKept().size(), 1u);
    const std::string name = picturesKept().front();
    const std::string picture = pictureEnglishName(progressBook->currentPageId());
    // rfind from position 0 returns 0 only when the name begins with that prefix.
    EXPECT_EQ(name.rfind(picture + "-hard-", 0), 0u) << name;
}

TEST_F(KeptPicture, AFailedWriteIsToldOnceAndPlayGoesOn) {
    // Writing into a folder that does not exist makes the keep fail; language index 1 makes the
    // notice come from langde.pak.
    keptPicturesFolderSource = [] { return testPicturesFolder + "/missing"; };
    progressBook->languageIndex = 1;
    pressKey(SDLK_F12);
    finishPictureWrites();
    EXPECT_TRUE(keptPictureFailureSeen);
    EXPECT_TRUE(lastKeptPicture.empty());
    runFrames(2);
    EXPECT_TRUE(pictureNoticeShown);
    EXPECT_FALSE(saveNoticeShown);
    const SceneNode* notice = pictureRoot->children.back();
    EXPECT_EQ(notice->modelPaks, std::vector<std::string>{"langde.pak"});
    EXPECT_FALSE(notice->subMeshes.empty());

    // Play goes on, and its progress is kept as before.
    const size_t childrenWithNotice = pictureRoot->children.size();
    fillFirstRegions(1);
    pressKey(SDLK_F12);
    runFrames(20);
    EXPECT_EQ(pictureRoot->children.size(), childrenWithNotice) << "one notice a run";
    EXPECT_TRUE(gameRunning());
    EXPECT_FALSE(progressSaver.failureSeen);
    // A wait, more frames and a second wait let the progress saver write the fill, so the file
    // loaded below holds it.
    progressSaver.waitUntilWritten();
    runFrames(100);
    progressSaver.waitUntilWritten();
    ProgressBook saved;
    loadProgressBook(saved, settingsFile());
    EXPECT_FALSE(saved.isPageBlank());
}

}  // namespace
