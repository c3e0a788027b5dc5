/*
 * Checks how the command line is turned into an action and a window mode, that the help and
 * version texts name what they should, and which window size is chosen for a given desktop. Each
 * test builds its inputs, calls the function under test and compares every field.
 */
#include "app/command_line.h"
#include "app/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The program name goes first, so the listed options are read as the arguments that follow it.
CommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "nimbletint");
    return parseCommandLine(int(arguments.size()), arguments.data());
}

TEST(CommandLine, ChoosesTheScreenOrAWindow) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLine::Action action;
        bool windowed;
        const char* refused;
    };
    // Order matters: the later of --windowed and --fullscreen wins, --help ends reading so a later
    // unknown option passes, and an unknown option before it is refused and named in refused.
    const Case cases[] = {
        {{}, CommandLine::play, false, ""},
        {{"--windowed"}, CommandLine::play, true, ""},
        {{"--fullscreen"}, CommandLine::play, false, ""},
        {{"--windowed", "--fullscreen"}, CommandLine::play, false, ""},
        {{"--fullscreen", "--windowed"}, CommandLine::play, true, ""},
        {{"--help"}, CommandLine::printHelp, false, ""},
        {{"--windowed", "--version"}, CommandLine::printVersion, true, ""},
        {{"--window"}, CommandLine::refuse, false, "--window"},
        {{"-w"}, CommandLine::refuse, false, "-w"},
        {{"page7"}, CommandLine::refuse, false, "page7"},
        {{"--help", "--bogus"}, CommandLine::printHelp, false, ""},
        {{"--bogus", "--help"}, CommandLine::refuse, false, "--bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.windowed, c.windowed);
        EXPECT_EQ(line.refused, c.refused);
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheVersionTheRelease) {
    for (const char* option : {"--fullscreen", "--windowed", "--help", "--version", "F11"})
        EXPECT_NE(usageText().find(option), std::string::npos) << option;
    EXPECT_EQ(versionText(), std::string("nimbletint ") + NIMBLETINT_VERSION + "\n");
}

TEST(WindowSize, Is1280x720OrTheLargest16To9ThatLeavesRoomForTheFrame) {
    struct Case {
        int32_t desktopWidth, desktopHeight, width, height;
    };
    // For 1366x768, the height room 768 - 120 = 648 gives 1152 x 648, which fits the width room
    // 1366 - 64 = 1302.
    for (Case c :
         {Case{1920, 1080, 1280, 720}, Case{2560, 1440, 1280, 720}, Case{1366, 768, 1152, 648},
          Case{1280, 720, 1056, 594}, Case{1024, 768, 960, 540}, Case{800, 600, 736, 414}}) {
        SCOPED_TRACE(::testing::Message() << c.desktopWidth << "x" << c.desktopHeight);
        WindowSize size = windowSizeFor(c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        // Exactly 16:9, with no rounding drift.
        EXPECT_EQ(size.width * 9, size.height * 16);
        EXPECT_LE(size.width, c.desktopWidth - 64);
        EXPECT_LE(size.height, c.desktopHeight - 120);
    }
}

}  // namespace
