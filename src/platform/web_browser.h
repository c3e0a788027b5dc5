#pragma once

#include <string>

// Starts the desktop's web browser on `address`, without waiting for it.
// Linux: xdg-open, with no shell, the address as its one argument and the
// game's own descriptors closed in the child. Windows: the program registered
// as the open command of http addresses, started by browserCommandFor's
// command line. A missing browser or a failed start is silent.
void launchDefaultBrowser(const std::string& address);

// Globals of the browser launch.
extern void (*browserLauncher)(const std::string& address);  // tests put a recorder here

// What Windows registers as the browser's open command, turned into the
// program to start and its command line for `address`.
struct BrowserCommand {
    std::string applicationName;  // the executable's path
    std::string commandLine;      // the program name in quotes, a space, the address
};
BrowserCommand browserCommandFor(const std::string& registeredCommand, const std::string& address);
