#pragma once

#include <sys/types.h>

#include <string>

// Whether `path` names a folder.
bool isFolder(const std::string& path);
// Creates the folder and any missing parents with `mode`; true when it exists
// afterwards.
bool makeFolders(const std::string& path, mode_t mode);
// An environment variable that names an absolute path, or empty.
std::string absolutePathFrom(const char* name);
