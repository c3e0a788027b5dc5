/*
 * Keeps the page on screen as a PNG file. The key action sets `keepPictureRequested` and plays a
 * shutter sound over a fading flash. Once a frame, `keepRequestedPicture` takes the writer's last
 * result and, once the page container has its group and overlay, draws the filled regions and the
 * outlines off-screen with `drawEnlarged`. That drawing needs the GL, so it runs in the frame
 * loop. The image then goes to the single `pictureWriter` thread, which encodes it and writes it
 * under a file name no other file has.
 */
#include "game/kept_picture.h"

#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/colouring.h"
#include "game/game_screen.h"
#include "game/page_catalogue.h"
#include "game/progress_book.h"
#include "platform/durable_file.h"
#include "platform/pictures_folder.h"
#include "scene/animator.h"
#include "scene/enlarged_draw.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

bool keepPictureRequested = false;
bool keptPictureFailureSeen = false;
std::string lastKeptPicture;
int32_t keptPictureTileLimit = 4096;

namespace {

// The outlines' and ink's texture in every page archive; the numbers have their own.
const char* const kOutlineTexture = "kontur";
// With these two values, `keptPictureFlash` gives 0.85 * (1 - 175 / 350) = 0.425 alpha at 175 ms,
// and releases the flash at 350 ms.
constexpr double kFlashMs = 350;
constexpr double kFlashStartAlpha = 0.85;

#ifdef _WIN32
// Joins the pictures folder and the file name in `writeUniquePicture`.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// One picture at a time is encoded and written off the frame loop.
struct PictureWriter {
    // A new thread must not be assigned while this one is still joinable, because std::thread
    // calls std::terminate in that case; `writeInBackground` joins it first.
    std::thread worker;             // running from a hand-over until it is joined
    // Atomic because the worker sets it while the frame loop polls it. `writtenTo` is read only
    // after `join`, so it needs no guard.
    std::atomic<bool> done{false};  // the worker has finished; `writtenTo` is set
    std::string writtenTo;          // the file written, or empty when it failed
};
PictureWriter pictureWriter;

// The page container's picture group and overlay, once the page is built.
struct PageParts {
    const SceneNode* group = nullptr;
    const SceneNode* overlay = nullptr;
};

// The first two children of a built page container are the picture group and the overlay. With
// fewer than two children, both parts are null, which callers treat as "not built yet".
PageParts partsOf(const SceneNode& page) {
    if (page.children.size() < 2)
        return {};
    return {page.children[0], page.children[1]};
}

// The element id a region node's behaviour colours, or 0 for another node.
int32_t elementIdOf(const SceneNode& region) {
    for (const Action& action : region.animator.running) {
        if (action.callback == elementBehaviour)
            return action.i1;
    }
    return 0;
}

// Skips nodes with no element id and regions the progress book has not filled. Each sub-mesh of a
// filled region becomes an opaque record tinted with the book's colour at alpha 1.
void addRegions(const SceneNode& group, std::vector<DrawRecord>& records) {
    for (const SceneNode* region : group.children) {
        const int32_t elementId = elementIdOf(*region);
        if (elementId == 0 || !progressBook->isElementFilled(elementId))
            continue;
        const Rgb shown = progressBook->elementColour(elementId);
        for (const SubMesh* subMesh : region->subMeshes) {
            DrawRecord record{DrawRecord::Opaque, subMesh->drawn};
            record.state.tinted = true;
            record.state.colour[0] = shown.red;
            record.state.colour[1] = shown.green;
            record.state.colour[2] = shown.blue;
            record.state.colour[3] = 1;
            record.state.lit = false;  // the paint itself, not as the light shows it
            records.push_back(record);
        }
    }
}

// A sub-mesh with no texture name is never an outline, so the numbers, which use their own
// texture, stay out of the file.
bool isOutline(const SubMesh& subMesh) {
    return subMesh.textureName != nullptr && std::strcmp(subMesh.textureName, kOutlineTexture) == 0;
}

// Where the picture box, with its margin of paper, lies in the window.
bool windowAreaOf(const SceneNode& group, WindowArea& area) {
    // The box is projected with the first region sub-mesh's model-view matrix. If no region has a
    // sub-mesh, there is no area.
    const SubMesh* any = nullptr;
    for (const SceneNode* region : group.children) {
        if (!region->subMeshes.empty()) {
            any = region->subMeshes.front();
            break;
        }
    }
    if (any == nullptr)
        return false;
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble low[3], high[3];
    // With a margin of 0.4, the box runs from (-0.4, -0.4) to (28.4, 30.4) in the group's frame.
    const double m = kKeptPictureMargin;
    if (!gluProject(-m, -m, 0, any->drawn.modelView, projection, viewport, &low[0], &low[1],
                    &low[2]) ||
        !gluProject(kPictureWidth + m, kPictureHeight + m, 0, any->drawn.modelView, projection,
                    viewport, &high[0], &high[1], &high[2]))
        return false;
    // Uses min and abs because the projection may flip an axis, so `low` is not always the smaller
    // corner.
    area = {std::min(low[0], high[0]), std::min(low[1], high[1]), std::abs(high[0] - low[0]),
            std::abs(high[1] - low[1])};
    return area.width > 0 && area.height > 0;
}

// Attempt 1 gives "name.png"; attempt 3 gives "name-3.png".
std::string numbered(const std::string& name, int32_t attempt) {
    return attempt == 1 ? name + ".png" : name + "-" + std::to_string(attempt) + ".png";
}

void playShutter() {
    soundMixer->play("shutter.wav", false);
}

void showFlash() {
    if (pageNode == nullptr || partsOf(*pageNode).group == nullptr)
        return;  // the page is not built yet; its parts come first
    // Takes the picture group's rotation and position, so the flash model lies over the picture.
    // Its action fades it and then releases it.
    auto* flash = new SceneNode;
    flash->addModel("interface.pak", "flash");
    flash->transform.setRotation(kPictureGroupRotation[0], kPictureGroupRotation[1],
                                 kPictureGroupRotation[2]);
    flash->transform.setPosition(kPictureGroupPosition[0], kPictureGroupPosition[1],
                                 kPictureGroupPosition[2]);
    flash->setAlpha(kFlashStartAlpha);
    enterActionState(*flash, keptPictureFlash);
    pageNode->addChild(flash);
}

}  // namespace

std::string keptPictureName(const char* pictureName, bool hard, const std::tm& when) {
    char stamp[32];
    // strftime returns 0 when the stamp does not fit. The stamp is then empty, and the name ends
    // with "-hard-" or "-standard-".
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when) == 0)
        stamp[0] = '\0';
    return std::string(pictureName != nullptr ? pictureName : "picture") +
           (hard ? "-hard-" : "-standard-") + stamp;
}

std::string writeUniquePicture(const std::string& folder, const std::string& name,
                               const std::string& png) {
    // An empty folder or an empty PNG gives up before any file is tried.
    if (folder.empty() || png.empty())
        return "";
    const std::string stem = folder + kSeparator + name;
    for (int32_t attempt = 1; attempt <= kKeptPictureNameTries; ++attempt) {
        const std::string path = numbered(stem, attempt);
        // A taken name moves on to the next number. Any other failure ends the search at once, so
        // a write error is not repeated 1000 times.
        switch (writeNewFile(path, png)) {
            case NewFile::written:
                return path;
            case NewFile::failed:
                return "";
            case NewFile::nameTaken:
                break;
        }
    }
    return "";
}

std::vector<DrawRecord> pageRecordsForFile(const SceneNode& page) {
    std::vector<DrawRecord> records;
    const PageParts parts = partsOf(page);
    if (parts.group == nullptr)
        return records;
    // Records list the opaque filled regions first, then the blended outline sub-meshes from the
    // overlay, so the outlines come after the paint.
    addRegions(*parts.group, records);
    for (const SubMesh* subMesh : parts.overlay->subMeshes) {
        if (!isOutline(*subMesh))
            continue;
        records.push_back({DrawRecord::Blended, subMesh->drawn});
        records.back().state.lit = false;
    }
    return records;
}

RgbImage drawPageForFile(const SceneNode& page) {
    const PageParts parts = partsOf(page);
    WindowArea area;
    if (parts.group == nullptr || !windowAreaOf(*parts.group, area))
        return {};
    // For an area 540 x 600 the aspect is 0.9, giving 1440 x 1600. For an aspect of 1.25 it gives
    // 1600 x 1280. The background is white.
    const double aspect = area.width / area.height;
    const int32_t width =
        aspect >= 1 ? kKeptPictureLongSide : int32_t(std::lround(kKeptPictureLongSide * aspect));
    const int32_t height =
        aspect >= 1 ? int32_t(std::lround(kKeptPictureLongSide / aspect)) : kKeptPictureLongSide;
    return drawEnlarged(pageRecordsForFile(page), area, width, height, keptPictureTileLimit,
                        kWhite);
}

namespace {

// Joins a worker that has finished (any worker when `wait`) and takes its result.
void collectPictureWrite(bool wait) {
    // A non-waiting call leaves a running worker alone. A waiting call joins any joinable worker,
    // blocking until its write ends.
    if (!pictureWriter.worker.joinable() || (!wait && !pictureWriter.done))
        return;
    pictureWriter.worker.join();
    // An empty path means nothing was written. This sets the failure flag, which stays set for the
    // rest of the run.
    if (pictureWriter.writtenTo.empty()) {
        keptPictureFailureSeen = true;
        std::fprintf(stderr, "nimbletint: the finished picture could not be kept\n");
    } else {
        lastKeptPicture = pictureWriter.writtenTo;
    }
}

void writeInBackground(RgbImage image, std::string folder, std::string name) {
    // Joining first keeps one picture in flight and takes the earlier picture's result before
    // `done` and `writtenTo` are reset for the new worker.
    collectPictureWrite(true);
    pictureWriter.done = false;
    pictureWriter.writtenTo.clear();
    pictureWriter.worker =
        std::thread([image = std::move(image), folder = std::move(folder), name = std::move(name)] {
            pictureWriter.writtenTo = writeUniquePicture(folder, name, encodePng(image));
            pictureWriter.done = true;
        });
}

std::tm localTimeNow() {
    std::time_t now = std::time(nullptr);
    // Zero-initialised, so a failed conversion still yields a defined time. The _r and _s variants
    // fill the caller's struct instead of a shared one.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace

void keepPageOnScreen() {
    const int32_t pageId = progressBook->currentPageId();
    RgbImage image;
    // With no page container or page id 0, the image stays empty but is still handed to the
    // writer.
    if (pageNode != nullptr && pageId != 0)
        image = drawPageForFile(*pageNode);
    writeInBackground(
        std::move(image), keptPicturesFolderSource(),
        keptPictureName(pictureEnglishName(pageId), progressBook->hardSet, localTimeNow()));
}

void keepRequestedPicture() {
    // Runs before the request check, so a finished write is taken every frame even when nothing is
    // asked for.
    collectPictureWrite(false);
    // A page being rebuilt is kept once its regions are there.
    if (!keepPictureRequested || pageNode == nullptr || partsOf(*pageNode).group == nullptr)
        return;
    // Cleared before drawing, so one request keeps one picture.
    keepPictureRequested = false;
    keepPageOnScreen();
}

void finishPictureWrites() {
    collectPictureWrite(true);
}

void keepPictureKeys(void*) {
    if (dialogOpen || nestedDialogOpen)
        return;
    const bool ctrl = (lastKey.keysym.mod & KMOD_CTRL) != 0;
    const bool asked = isKeyPressed(SDLK_F12) || (ctrl && isKeyPressed(SDLK_s));
    // A key that `consumeKey` does not hand over asks for nothing, so no sound or flash plays.
    if (!asked || !consumeKey())
        return;
    keepPictureRequested = true;
    playShutter();
    showFlash();
}

void keptPictureFlash(void*) {
    const double time = currentAction->time;
    // Returns after finishing, so a released node gets no further alpha change.
    if (time >= kFlashMs) {
        currentNode->requestRelease();
        finishAction();
        return;
    }
    currentNode->setAlpha(kFlashStartAlpha * (1 - time / kFlashMs));
}

void resetKeptPictures() {
    // Joins the writer first, so a write still running cannot leave its path in `lastKeptPicture`
    // after it is cleared.
    finishPictureWrites();
    keepPictureRequested = false;
    keptPictureFailureSeen = false;
    lastKeptPicture.clear();
}
