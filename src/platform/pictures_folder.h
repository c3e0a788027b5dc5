#pragma once

#include <string>

// Where finished pictures are kept: a nimbletint folder in the player's own
// pictures folder, created when missing.
//
// Linux: XDG_PICTURES_DIR as user-dirs.dirs names it ($XDG_CONFIG_HOME, or
// $HOME/.config when that is unset, empty or not an absolute path), or
// $HOME/Pictures when the file names none that can be used.
//
// Windows: the user's My Pictures folder (CSIDL_MYPICTURES).
//
// Empty when no folder can be had. Paths are UTF-8 on every system.
std::string keptPicturesFolder();

#ifndef _WIN32
// The folder XDG_PICTURES_DIR names in the text of a user-dirs.dirs file, with
// a leading $HOME put in as `home`; empty when no line sets it to "$HOME..."
// or to an absolute path. The last line that sets it wins, as it does when a
// shell reads the file.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);
#endif

// Globals of the pictures folder.
extern std::string (*keptPicturesFolderSource)();  // keptPicturesFolder; tests give their own
