/*
 * Finds the pictures folder on Linux. It reads user-dirs.dirs from the config folder, capped at 64
 * KiB, and takes the last usable XDG_PICTURES_DIR line, falling back to $HOME/Pictures. It then
 * creates a nimbletint folder inside. unquotedValue undoes quoting and folderOfValue expands
 * $HOME, so every result is an absolute path.
 */
#include "platform/pictures_folder.h"

#include "platform/durable_file.h"
#include "platform/linux/folders.h"

#include <sstream>

namespace {

constexpr size_t kMaxUserDirsBytes = 64 * 1024;
const char* const kPicturesKey = "XDG_PICTURES_DIR";
const char* const kHomePrefix = "$HOME";

// A lone "/" is kept.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value after `=`: quoted, with the backslash escapes xdg-user-dirs
// writes, or bare up to the first blank.
std::string unquotedValue(const std::string& text) {
    // "\"$HOME/My Pics\"" gives "$HOME/My Pics"; a backslash passes the next character on
    // literally. A bare value ends at the first blank.
    std::string value;
    if (text.empty() || text[0] != '"') {
        return text.substr(0, text.find_first_of(" \t"));
    }
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"')
            return value;
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    return "";  // no closing quote: a damaged line
}

// "$HOME/..." with the home folder put in, or an absolute path; else empty.
std::string folderOfValue(const std::string& value, const std::string& home) {
    // With home "/home/u", "$HOME/Pictures/" gives "/home/u/Pictures" and "$HOME" alone gives
    // "/home/u".
    if (value.rfind(kHomePrefix, 0) == 0) {
        std::string rest = value.substr(std::char_traits<char>::length(kHomePrefix));
        if (home.empty() || (!rest.empty() && rest[0] != '/'))
            return "";  // "$HOMEWORK" is not under the home folder
        return withoutTrailingSlashes(home + rest);
    }
    if (!value.empty() && value[0] == '/')
        return withoutTrailingSlashes(value);
    return "";
}

}  // namespace

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, std::char_traits<char>::length(kPicturesKey), kPicturesKey) != 0)
            continue;
        size_t equals = start + std::char_traits<char>::length(kPicturesKey);
        if (equals >= line.size() || line[equals] != '=')
            continue;  // another key that starts alike
        // Removes the carriage return of a CRLF line before the value is parsed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string folder = folderOfValue(unquotedValue(line.substr(equals + 1)), home);
        if (!folder.empty())
            found = folder;
    }
    return found;
}

std::string keptPicturesFolder() {
    std::string home = withoutTrailingSlashes(absolutePathFrom("HOME"));
    std::string config = absolutePathFrom("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home + "/.config";
    std::string pictures;
    if (!config.empty()) {
        auto text =
            readWholeFile(withoutTrailingSlashes(config) + "/user-dirs.dirs", kMaxUserDirsBytes);
        if (text)
            pictures = picturesDirFromUserDirs(*text, home);
    }
    if (pictures.empty()) {
        if (home.empty())
            return "";
        pictures = home + "/Pictures";
    }
    // Keeps the root folder from becoming "//nimbletint".
    std::string folder = (pictures == "/" ? "" : pictures) + "/nimbletint";
    return makeFolders(folder, 0755) ? folder : "";
}

std::string (*keptPicturesFolderSource)() = keptPicturesFolder;
