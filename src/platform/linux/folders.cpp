/*
 * Helpers for folders and for absolute paths taken from environment variables.
 */
#include "platform/linux/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolders(const std::string& path, mode_t mode) {
    // Searching from index 1 skips the root slash, so "/a/b" makes "/a" and then "/a/b". Failures
    // here are ignored; the final isFolder decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), mode);
    }
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    return isFolder(path);
}

std::string absolutePathFrom(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return "";
    return value;
}
