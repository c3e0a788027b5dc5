#pragma once

#include "resources/png_encoder.h"
#include "scene/draw_pass.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct SceneNode;

// Every finished page is kept: when its celebration starts, and whenever the
// player asks with Ctrl+S or F12, the page on screen is drawn for a file (its
// regions in their shown colours and its outlines, without the numbers) and
// written as a PNG into the player's pictures folder under a name of its
// own. The drawing needs the GL and is done in the frame loop; the encoding
// and the write run on a thread of their own, so that a slow or stuck disk
// never stalls play. A picture that cannot be kept is told by a notice.

// The picture's long side, whatever the window's size.
constexpr int32_t kKeptPictureLongSide = 1600;
// Paper around the picture box, in the picture group's units.
constexpr double kKeptPictureMargin = 0.4;
// Names tried for one picture before it is given up: name.png, name-2.png...
constexpr int32_t kKeptPictureNameTries = 1000;

// Globals of the kept pictures.
extern bool keepPictureRequested;     // keep the page on screen once this frame is drawn
extern bool keptPictureFailureSeen;   // a picture could not be kept in this run
extern std::string lastKeptPicture;   // the path of the last picture kept; empty before
extern int32_t keptPictureTileLimit;  // the largest tile side drawn; the window limits it too

// "sunflowers-hard-2026-12-14-153012": the picture, its set and the local time.
std::string keptPictureName(const char* pictureName, bool hard, const std::tm& when);

// Writes `png` into `folder` as name.png, or name-2.png, name-3.png... when a
// file of that name exists; never over a file. The path written, or empty.
std::string writeUniquePicture(const std::string& folder, const std::string& name,
                               const std::string& png);

// What the file shows of a page container: its filled regions in the
// colours the progress book gives them (the paints themselves, unlit, where
// the screen shows them lit), then its outlines; not its numbers.
std::vector<DrawRecord> pageRecordsForFile(const SceneNode& page);

// The page as the file shows it, kKeptPictureLongSide on its long side; empty
// when the page is not built yet.
RgbImage drawPageForFile(const SceneNode& page);

// Draws the page on screen and hands it to the writer, after the picture
// handed to it before has been written.
void keepPageOnScreen();

// Once a frame, after the frame is drawn: takes the writer's last result,
// and keeps the page when asked, as soon as it is built.
void keepRequestedPicture();

// Waits until the writer has written every picture handed to it and takes
// the result: at shutdown, and in tests.
void finishPictureWrites();

// The game-screen controls' action: Ctrl+S or F12, while no dialog is open,
// keeps the page with a shutter sound and a flash over the picture.
void keepPictureKeys(void*);
// The flash's action: fades from bright to nothing, then releases its node.
void keptPictureFlash(void*);

// Back to the state of a fresh start, once the writer is done.
void resetKeptPictures();
