#pragma once

#include <string>

// The command line: the game plays full screen with none. Options let it play
// in a window, and print their help or the version.
struct CommandLine {
    enum Action { play, printHelp, printVersion, refuse };
    Action action = play;
    bool windowed = false;  // --windowed; --fullscreen (the default) clears it
    std::string refused;    // refuse: the argument not understood
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints, and what a refused argument prints on standard error.
std::string usageText();
// What --version prints.
std::string versionText();

// The whole program from its command line: prints the help or the version
// (status 0), or the usage on standard error for an argument it does not
// understand (status 2), or plays.
int runFromCommandLine(int argc, char** argv);
