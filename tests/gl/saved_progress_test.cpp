#include "app/game_loop.h"
#include "game/progress_book.h"
#include "scene/scene_node.h"
#include "settings/progress_saver.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

using FirstRun = GameTest;

TEST_F(FirstRun, StartsWithDefaultsAndQuitSavesAtOnce) {
    EXPECT_EQ(settingsPath, settingsFile());
    ASSERT_NE(progressBook, nullptr);
    EXPECT_TRUE(progressBook->showHelpAtStart);
    EXPECT_TRUE(progressBook->musicOn);
    EXPECT_EQ(progressBook->colouringMode(), ColouringMode::numbers);
    EXPECT_FALSE(fs::exists(settingsFile()));

    progressBook->soundOn = false;
    progressBook->selectPage(4);
    progressBook->fillElement(12, kWhite, 2);
    quitGame();
    // Complete before the teardown frames, so a kill during them loses nothing.
    ProgressBook saved;
    loadProgressBook(saved, settingsFile());
    EXPECT_FALSE(saved.soundOn);
    EXPECT_EQ(saved.pageIds, std::vector<int32_t>{4});
    EXPECT_EQ(saved.currentPage, 0);
    EXPECT_EQ(saved.numberFills[0].size(), 1u);
    EXPECT_FALSE(fs::exists(savingPathFor(settingsFile())));
}

TEST_F(FirstRun, QuitsEvenWhenTheBookCannotBeSaved) {
    fs::create_directory(savingPathFor(settingsFile()));  // no save can be written
    quitGame();
    runFrames(100);
    EXPECT_FALSE(gameRunning());
    EXPECT_FALSE(fs::exists(settingsFile()));
}

// A game whose settings file was saved by an earlier run.
class LaterRun : public GameTest {
protected:
    void SetUp() override {
        ProgressBook earlier;
        earlier.showHelpAtStart = false;
        earlier.languageIndex = 3;
        earlier.setColouringMode(ColouringMode::numbersHard);
        earlier.selectPage(9);
        earlier.fillElement(5, kWhite, 1);
        ASSERT_TRUE(saveProgressBook(earlier, settingsFile()));
        GameTest::SetUp();
    }
};

TEST_F(LaterRun, StartUpReadsTheSavedBook) {
    ASSERT_NE(progressBook, nullptr);
    EXPECT_FALSE(progressBook->showHelpAtStart);
    EXPECT_EQ(progressBook->language(), 3);
    EXPECT_STREQ(progressBook->languageArchive(), "langru.pak");
    EXPECT_EQ(progressBook->colouringMode(), ColouringMode::numbersHard);
    EXPECT_EQ(progressBook->currentPageId(), 9);
    EXPECT_TRUE(progressBook->isElementFilled(5));
}

// A game played on the bare screen: progress goes to disk while it is played.
class SavingWhilePlaying : public GameTest {
protected:
    void SetUp() override {
        skipHelpAtStart();
        GameTest::SetUp();
        runFrames(50);
    }
    // The progress on disk once whatever was handed over has been written.
    ProgressBook saved() const {
        progressSaver.waitUntilWritten();
        ProgressBook book;
        loadProgressBook(book, settingsFile());
        return book;
    }
    // The notices that progress cannot be kept on screen now.
    static int noticesShown() {
        int count = 0;
        for (const SceneNode* child : pictureRoot->children)
            for (const Action& action : child->animator.running)
                count += action.callback == saveNoticeFade ? 1 : 0;
        return count;
    }
};

TEST_F(SavingWhilePlaying, AFillIsOnDiskSoonAfterThePlayerStops) {
    const int32_t page = progressBook->currentPageId();
    progressBook->fillElement(4, kWhite, 1);
    runFrames(20);
    EXPECT_FALSE(saved().isElementFilled(4)) << "saved while the book was still changing";
    runFrames(80);  // about 1.3 s in all
    ProgressBook book = saved();
    EXPECT_EQ(book.currentPageId(), page);
    EXPECT_TRUE(book.isElementFilled(4));
    EXPECT_EQ(noticesShown(), 0);
}

#ifndef _WIN32
TEST_F(SavingWhilePlaying, AHangUpSavesAndQuits) {
    progressBook->fillElement(6, kWhite, 2);
    std::raise(SIGHUP);
    runFrames(1);
    EXPECT_TRUE(quitStarted);
    EXPECT_TRUE(saved().isElementFilled(6));
}
#endif

TEST_F(SavingWhilePlaying, AFailedSaveShowsOneNoticeForAWhile) {
    progressBook->languageIndex = 3;
    std::filesystem::create_directory(savingPathFor(settingsFile()));  // no save can be written
    progressBook->fillElement(4, kWhite, 1);
    runFrames(100);  // the save is handed over
    progressSaver.waitUntilWritten();
    runFrames(20);  // the next check sees it failed
    ASSERT_EQ(noticesShown(), 1);
    const SceneNode* notice = pictureRoot->children.back();
    EXPECT_EQ(notice->modelPaks, std::vector<std::string>{"langru.pak"});
    EXPECT_FALSE(notice->subMeshes.empty());

    progressBook->fillElement(5, kWhite, 1);
    runFrames(200);
    EXPECT_EQ(noticesShown(), 1) << "one notice a run";
    runFrames(400);  // some 10 s after it came
    EXPECT_EQ(noticesShown(), 0);
    EXPECT_TRUE(progressSaver.failureSeen);
}

}  // namespace
