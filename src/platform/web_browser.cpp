/*
 * Turns the command Windows registers for opening web addresses into an executable path and a
 * command line for one address. The path loses a leading quote and everything after the first
 * ".exe" in any letter case, and the program name is the part after the last '/'.
 */
#include "platform/web_browser.h"

#include <algorithm>
#include <cctype>

namespace {

size_t findIgnoringCase(const std::string& text, const std::string& needle) {
    auto lower = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    // Characters are compared after tolower, so ".EXE" and ".exe" both match.
    auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(), lower);
    return found == text.end() ? std::string::npos : size_t(found - text.begin());
}

}  // namespace

BrowserCommand browserCommandFor(const std::string& registeredCommand, const std::string& address) {
    std::string path = registeredCommand;
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);
    // Cutting after ".exe" drops the command's own arguments and its "%1".
    size_t exe = findIgnoringCase(path, ".exe");
    if (exe != std::string::npos)
        path.resize(exe + 4);
    size_t slash = path.rfind('/');
    std::string programName = slash == std::string::npos ? path : path.substr(slash + 1);
    return {path, "\"" + programName + "\" " + address};
}
