// Where the Windows game keeps its settings file, and the file calls a save
// makes there: the all-users folder, or the user's own folder where a save
// could not replace the file in the shared one; paths outside the system's
// code page; a replace that a briefly held file delays or refuses.

#include "platform/settings_folder.h"
#include "game/progress_book.h"
#include "platform/durable_file.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class WindowsSettingsFolder : public ::testing::Test {
protected:
    InTempFolder folder_;
    std::string shared_ = folder_.path() + "\\shared";
    std::string own_ = folder_.path() + "\\own";

    void SetUp() override {
        fs::create_directory(shared_);
        fs::create_directory(own_);
    }
    static void putSettingsFileIn(const std::string& folder) {
        writeFile(folder + "\\" + kSettingsFileName, Bytes{1, 2, 3});
    }
    // Opens a file as another program would, sharing only what `share` says.
    static HANDLE holdFile(const std::string& path, DWORD share) {
        return CreateFileW(fs::u8path(path).wstring().c_str(), GENERIC_READ, share, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(WindowsSettingsFolder, TheSharedFolderWhileASaveCanReplaceItsFile) {
    EXPECT_EQ(chooseSaveFolder(shared_, own_), shared_) << "no file yet";
    putSettingsFileIn(shared_);
    putSettingsFileIn(own_);
    EXPECT_EQ(chooseSaveFolder(shared_, own_), shared_) << "a file in each";
    // A reader that lets others delete does not stand in a replace's way.
    HANDLE reader = holdFile(shared_ + "\\" + kSettingsFileName,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(chooseSaveFolder(shared_, own_), shared_);
    CloseHandle(reader);
}

// A replace needs the right to delete the file it replaces, not only to
// write it: a holder that shares reading and writing but not deleting refuses it.
TEST_F(WindowsSettingsFolder, TheUsersOwnFolderWhereTheSharedFileCannotBeReplaced) {
    putSettingsFileIn(shared_);
    for (DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
        SCOPED_TRACE(share);
        HANDLE held = holdFile(shared_ + "\\" + kSettingsFileName, share);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(chooseSaveFolder(shared_, own_), own_);
        CloseHandle(held);
    }
}

TEST_F(WindowsSettingsFolder, NoSharedFolderGivesTheUsersOwn) {
    EXPECT_EQ(chooseSaveFolder("", own_), own_);
    EXPECT_EQ(chooseSaveFolder(folder_.path() + "\\missing", own_), own_);
}

TEST_F(WindowsSettingsFolder, StartUpReadsBothFoldersAndSavesInTheChosenOne) {
    settingsFoldersSource = [] { return SettingsFolders{"C:\\data\\", {"C:\\data", "D:\\own"}}; };
    EXPECT_EQ(settingsFilePath(), std::string("C:\\data\\") + kSettingsFileName);
    const std::string shared = std::string("C:\\data\\") + kSettingsFileName;
    const std::string own = std::string("D:\\own\\") + kSettingsFileName;
    EXPECT_EQ(settingsFilesToRead(),
              (std::vector<std::string>{shared, savingPathFor(shared), own, savingPathFor(own)}));
    settingsFoldersSource = [] { return SettingsFolders{}; };
    EXPECT_EQ(settingsFilePath(), "");
    EXPECT_TRUE(settingsFilesToRead().empty());
    settingsFoldersSource = settingsFolders;
}

// A profile whose path lies outside the system's code page: the wide calls
// find, write, replace and read it.
TEST_F(WindowsSettingsFolder, AFolderNamedOutsideTheCodePageWorks) {
    const std::string folder =
        (fs::u8path(folder_.path()) / fs::u8path(u8"Дарья Ünïcødé 子")).u8string();
    fs::create_directory(fs::u8path(folder));
    EXPECT_EQ(chooseSaveFolder(folder, own_), folder);
    const std::string file = settingsFileIn(folder);
    ProgressBook book;
    book.languageIndex = 3;
    book.selectPage(7);
    book.fillElement(4, kWhite, 2);
    ASSERT_TRUE(saveProgressBook(book, file));
    EXPECT_TRUE(fs::exists(fs::u8path(file)));
    ASSERT_TRUE(saveProgressBook(book, file)) << "a second save replaces the first";
    ProgressBook loaded;
    EXPECT_EQ(loadNewestProgressBook(loaded, {file, savingPathFor(file)}), file);
    EXPECT_EQ(loaded.languageIndex, 3);
    EXPECT_TRUE(loaded.isElementFilled(4));
}

// The save's last step puts the flushed file in the place of the old one.
TEST_F(WindowsSettingsFolder, AReplacedFileHoldsTheNewBytesWhole) {
    std::string target = own_ + "\\file", fresh = own_ + "\\file.saving";
    ASSERT_TRUE(writeFlushedFile(target, "old"));
    ASSERT_TRUE(writeFlushedFile(fresh, "new bytes"));
    ASSERT_TRUE(replaceFile(fresh, target));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(readWholeFile(target, 100), "new bytes");
    EXPECT_FALSE(replaceFile(own_ + "\\no-such-file", target));
}

// A virus scanner or an indexer holds the old file for a moment: the replace
// waits it out; a holder that stays keeps the flushed file beside it.
TEST_F(WindowsSettingsFolder, AReplaceWaitsOutABriefHoldAndKeepsTheNewFileOtherwise) {
    std::string target = own_ + "\\file", fresh = own_ + "\\file.saving";
    ASSERT_TRUE(writeFlushedFile(target, "old"));
    ASSERT_TRUE(writeFlushedFile(fresh, "new"));
    HANDLE held = holdFile(target, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread letGo([held] {
        Sleep(300);
        CloseHandle(held);
    });
    EXPECT_TRUE(replaceFile(fresh, target));
    letGo.join();
    EXPECT_EQ(readWholeFile(target, 100), "new");

    ASSERT_TRUE(writeFlushedFile(fresh, "newer"));
    held = holdFile(target, FILE_SHARE_READ);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(replaceFile(fresh, target));
    CloseHandle(held);
    EXPECT_EQ(readWholeFile(target, 100), "new");
    EXPECT_EQ(readWholeFile(fresh, 100), "newer");
}

}  // namespace
