/*
 * Opens an address by spawning xdg-open, found on PATH, with the game's environment; failures go
 * unreported.
 */
#include "platform/web_browser.h"

#include <spawn.h>

extern char** environ;

void (*browserLauncher)(const std::string& address) = launchDefaultBrowser;

void launchDefaultBrowser(const std::string& address) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    // The archives, the settings file and the X connection stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string program = "xdg-open", argument = address;
    // posix_spawnp takes non-const char pointers, so the strings hold writable copies.
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child;
    posix_spawnp(&child, "xdg-open", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
}
