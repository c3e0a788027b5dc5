// The browser starts through xdg-open with the address as its one argument,
// without a shell and without the game's open files.

#include "platform/web_browser.h"
#include "support/fixtures.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string readWhenWritten(const std::string& path) {
    // The launch does not wait for the child; give it up to ten seconds.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (std::filesystem::exists(path + ".done")) {
            std::ifstream file(path);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(nothing written)";
}

TEST(WebBrowser, StartsXdgOpenWithTheAddressAloneAndNoInheritedFiles) {
    InTempFolder folder;
    const std::string record = folder.path() + "/record";
    // A stand-in xdg-open that writes down its arguments and open descriptors.
    const std::string script =
        "#!/bin/sh\n"
        "printf '%s\\n' \"$#\" \"$1\" > \"$RECORD\"\n"
        "if [ -e /proc/$$/fd/$GAME_FD ]; then echo inherited; else echo closed; fi >> \"$RECORD\"\n"
        "touch \"$RECORD.done\"\n";
    writeFile(folder.path() + "/xdg-open", Bytes(script.begin(), script.end()));
    std::filesystem::permissions(folder.path() + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (folder.path() + ":" + oldPath).c_str(), 1);
    setenv("RECORD", record.c_str(), 1);
    // A descriptor of ours without close-on-exec, well above what a shell uses.
    const int opened = open(folder.path().c_str(), O_RDONLY);
    const int gameFile = fcntl(opened, F_DUPFD, 50);
    close(opened);
    setenv("GAME_FD", std::to_string(gameFile).c_str(), 1);

    const std::string address = "http://site.example/a?b=1&c=$(touch x);d e";
    launchDefaultBrowser(address);
    const std::string written = readWhenWritten(record);
    close(gameFile);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("RECORD");
    unsetenv("GAME_FD");
    while (waitpid(-1, nullptr, 0) > 0) {  // the stand-in ends right after writing
    }

    std::istringstream lines(written);
    std::string count, argument;
    std::getline(lines, count);
    std::getline(lines, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);  // no shell saw it: nothing split or run
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/x"));
    std::string inherited;
    std::getline(lines, inherited);
    EXPECT_EQ(inherited, "closed");
}

// Without xdg-open the call comes back at once and leaves no child behind,
// not even one waiting to be reaped.
TEST(WebBrowser, AMissingXdgOpenReturnsAndLeavesNoChild) {
    InTempFolder emptyFolder;
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", emptyFolder.path().c_str(), 1);
    launchDefaultBrowser("http://site.example/");
    setenv("PATH", oldPath.c_str(), 1);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "a child of the launch is still there";
}

}  // namespace
