// Where the Windows game keeps its settings file: the all-users folder, or the
// user's own folder where a save could not replace the file in the shared one.

#include "platform/settings_folder.h"
#include "platform/durable_file.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
};

TEST_F(WindowsSettingsFolder, TheSharedFolderWhileASaveCanReplaceItsFile) {
    EXPECT_EQ(chooseSettingsFolder(shared_, own_), shared_) << "no file yet";
    putSettingsFileIn(shared_);
    putSettingsFileIn(own_);
    EXPECT_EQ(chooseSettingsFolder(shared_, own_), shared_) << "a file in each";
}

TEST_F(WindowsSettingsFolder, TheUsersOwnFolderWhereTheSharedFileCannotBeWritten) {
    putSettingsFileIn(shared_);
    std::string sharedFile = shared_ + "\\" + kSettingsFileName;
    // Another user's file, held open without sharing, as a locked-down
    // machine's permissions would refuse it.
    HANDLE held = CreateFileA(sharedFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(chooseSettingsFolder(shared_, own_), own_);
    CloseHandle(held);
}

TEST_F(WindowsSettingsFolder, ProgressInTheUsersOwnFolderStaysThere) {
    putSettingsFileIn(own_);
    EXPECT_EQ(chooseSettingsFolder(shared_, own_), own_);
}

TEST_F(WindowsSettingsFolder, NoSharedFolderGivesTheUsersOwn) {
    EXPECT_EQ(chooseSettingsFolder("", own_), own_);
    EXPECT_EQ(chooseSettingsFolder(folder_.path() + "\\missing", own_), own_);
}

TEST_F(WindowsSettingsFolder, TheFileIsNamedInTheChosenFolder) {
    settingsFolderSource = [] { return std::string("C:\\data\\"); };
    EXPECT_EQ(settingsFilePath(), std::string("C:\\data\\") + kSettingsFileName);
    settingsFolderSource = [] { return std::string(); };
    EXPECT_EQ(settingsFilePath(), "");
    settingsFolderSource = settingsFolder;
}

// The save's last step puts the flushed file in the place of the old one.
TEST_F(WindowsSettingsFolder, AReplacedFileHoldsTheNewBytesWhole) {
    std::string target = own_ + "\\file", fresh = own_ + "\\file.saving";
    ASSERT_TRUE(writeFlushedFile(target, "old"));
    ASSERT_TRUE(writeFlushedFile(fresh, "new bytes"));
    ASSERT_TRUE(replaceFile(fresh, target));
    EXPECT_FALSE(fs::exists(fresh));
    std::ifstream in(target, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "new bytes");
    EXPECT_FALSE(replaceFile(own_ + "\\no-such-file", target));
}

}  // namespace
