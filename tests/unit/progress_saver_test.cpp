// Saving while playing, on a clock the test drives: when a change reaches
// the disk, that an unchanged book is never written, and what a failed save
// leaves.

#include "settings/progress_saver.h"
#include "game/progress_book.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class SavingWhilePlaying : public ::testing::Test {
protected:
    void SetUp() override {
        book_.selectPage(3);
        progressSaver.begin(path(), book_);
    }
    void TearDown() override { progressSaver.stop(); }

    std::string path() const { return folder_.path() + "/" + kSettingsFileName; }

    // Frames of 16 ms for `ms`, then whatever the worker was handed is on disk.
    void play(uint32_t ms) {
        for (uint32_t end = now_ + ms; now_ < end; now_ += 16)
            progressSaver.tick(book_, now_);
        progressSaver.waitUntilWritten();
    }

    std::string onDisk() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string bookBytes() const {
        std::string bytes;
        writeSettingsBytes(book_, bytes);
        return bytes;
    }

    InTempFolder folder_;
    ProgressBook book_;
    uint32_t now_ = 5000;
};

TEST_F(SavingWhilePlaying, AChangeIsSavedOnceTheBookHasStayedStillForASecond) {
    play(2000);
    EXPECT_FALSE(fs::exists(path())) << "nothing changed, nothing written";

    book_.fillElement(7, kWhite, 2);
    play(700);
    EXPECT_FALSE(fs::exists(path())) << "saved before the book stayed still";
    play(600);
    EXPECT_EQ(onDisk(), bookBytes());
    EXPECT_FALSE(fs::exists(savingPathFor(path())));
}

TEST_F(SavingWhilePlaying, ContinuousPlayIsSavedWithinThreeSeconds) {
    // A fill every 400 ms: the book never stays still for a second.
    int32_t region = 0;
    for (uint32_t played = 0; played < 3400; played += 400) {
        book_.fillElement(region++, kWhite, 0);
        play(400);
    }
    ASSERT_TRUE(fs::exists(path()));
    ProgressBook saved;
    loadProgressBook(saved, path());
    EXPECT_GE(saved.numberFills[0].size(), 6u) << "at most a few seconds of play unsaved";
}

TEST_F(SavingWhilePlaying, AChangeUndoneBeforeItWasSavedIsNotWritten) {
    book_.soundOn = false;
    play(300);
    book_.soundOn = true;
    play(3000);
    EXPECT_FALSE(fs::exists(path()));
}

TEST_F(SavingWhilePlaying, AFailedSaveIsSeenAndTriedAgain) {
    progressSaver.begin(folder_.path() + "/later/" + kSettingsFileName, book_);
    book_.fillElement(1, kWhite, 0);
    play(1500);
    play(300);  // the check after the failed save
    EXPECT_TRUE(progressSaver.failureSeen);

    fs::create_directory(folder_.path() + "/later");
    play(1500);
    ProgressBook saved;
    loadProgressBook(saved, folder_.path() + "/later/" + kSettingsFileName);
    EXPECT_EQ(saved.numberFills.at(0).size(), 1u);
}

// The quit's save, also while the worker has a save in hand or queued:
// nothing older lands after it.
TEST_F(SavingWhilePlaying, SaveAtOnceWritesTheBookAsItIsNow) {
    for (int32_t round = 0; round < 20; ++round) {
        book_.fillElement(2 * round, kWhite, 0);
        for (uint32_t end = now_ + 1300; now_ < end; now_ += 16)
            progressSaver.tick(book_, now_);  // handed over, maybe not yet written
        book_.fillElement(2 * round + 1, kWhite, 0);
        EXPECT_TRUE(progressSaver.saveAtOnce(book_));
        EXPECT_EQ(onDisk(), bookBytes());
        progressSaver.waitUntilWritten();
        ASSERT_EQ(onDisk(), bookBytes()) << "round " << round;
    }
}

}  // namespace
