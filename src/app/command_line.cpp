/*
 * Turns the arguments into a CommandLine and acts on it. Parsing runs left to right, and a later
 * --windowed or --fullscreen overrides an earlier one. It stops at the first --help, --version or
 * unknown argument and ignores anything after it, so "--help --bogus" prints the help.
 * runFromCommandLine prints the help or version with status 0, or an unknown option with the usage
 * on standard error and status 2. Otherwise it sets playInWindow and runs the game.
 */
#include "app/command_line.h"

#include "app/display.h"
#include "app/game_loop.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--windowed") == 0) {
            line.windowed = true;
        } else if (std::strcmp(argument, "--fullscreen") == 0) {
            line.windowed = false;
        } else if (std::strcmp(argument, "--help") == 0) {
            line.action = CommandLine::printHelp;
            return line;
        } else if (std::strcmp(argument, "--version") == 0) {
            line.action = CommandLine::printVersion;
            return line;
        } else {
            line.action = CommandLine::refuse;
            line.refused = argument;
            return line;
        }
    }
    return line;
}

std::string usageText() {
    return "Usage: nimbletint [--fullscreen | --windowed]\n"
           "Colour pictures by their numbers, or freely with your own colours.\n"
           "\n"
           "  --fullscreen  play on the whole screen (the default)\n"
           "  --windowed    play in a window\n"
           "  --help        print this help and quit\n"
           "  --version     print the version and quit\n"
           "\n"
           "While playing, F11 switches between the whole screen and a window.\n";
}

std::string versionText() {
    return std::string("nimbletint ") + NIMBLETINT_VERSION + "\n";
}

namespace {

// A program built for the window system has no console of its own: when it was
// started from one, what it prints goes there.
void answerOnTheConsole() {
#ifdef _WIN32
    // Attaching only succeeds when the parent process has a console; then stdout and stderr are
    // reopened on it.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

}  // namespace

int runFromCommandLine(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv);
    // Only a run that prints something attaches to the console; a run that plays never does.
    if (line.action != CommandLine::play)
        answerOnTheConsole();
    switch (line.action) {
        case CommandLine::printHelp:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case CommandLine::printVersion:
            std::fputs(versionText().c_str(), stdout);
            return 0;
        case CommandLine::refuse:
            std::fprintf(stderr, "nimbletint: unknown option '%s'\n%s", line.refused.c_str(),
                         usageText().c_str());
            return 2;
        case CommandLine::play:
            break;
    }
    // Set before runGame, which therefore sees the chosen window mode when it starts.
    playInWindow = line.windowed;
    runGame();
    return 0;
}
