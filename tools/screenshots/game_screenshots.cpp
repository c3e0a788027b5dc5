// Screenshots of the game for review and for the README: the real start-up
// and frame loop on the built archives, with the page filled through the
// progress book rather than by clicks (the game tests click). The picture the
// celebration keeps goes to the output folder too, as saved-picture.png.
//   game_screenshots DATA_FOLDER OUTPUT_FOLDER   (on a display)

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "game/colouring.h"
#include "game/game_screen.h"
#include "game/kept_picture.h"
#include "game/page_catalogue.h"
#include "game/palette.h"
#include "game/progress_book.h"
#include "platform/pictures_folder.h"
#include "scene/animator.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "writers/pak_writer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Absolute path of the output folder. saveShot writes every picture here, and main makes the
// kept-pictures folder source return it, so the celebration's saved picture lands here too.
std::string outputFolder;

void runFrames(int count) {
    for (int i = 0; i < count; ++i)
        runLoopIteration();
}

// Filled by captureFrame after each drawn frame. Its rows come bottom row first, as glReadPixels
// returns them, 4 bytes a pixel.
std::vector<uint8_t> pixels;

// Each frame drawn, as it goes to the window: a still screen goes on showing
// the last one.
void captureFrame() {
    pixels.assign(size_t(display->width) * size_t(display->height) * 4, 0);
    // A pack alignment of 1 keeps the rows back to back, each width * 4 bytes, which is the stride
    // saveShot assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, display->width, display->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void saveShot(const std::string& name) {
    int width = display->width, height = display->height;
    // One more frame makes the frame hook refill pixels, so the picture is what is on screen now,
    // after any state changes made since the last frame.
    runFrames(1);
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = size_t(width) * 4;
    // glReadPixels gives the bottom row first, while PNG wants the top row first. With a height of
    // 600, output row 0 takes source row 599.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    }
    // Alpha is forced to 255 so that the PNG is opaque, whatever alpha the framebuffer holds.
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    std::string path = outputFolder + "/" + name + "-" + std::to_string(width) + "x" +
                       std::to_string(height) + ".png";
    Bytes png = encodePng(width, height, flipped.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    std::printf("%s\n", path.c_str());
}

// Fills regions through the progress book rather than by clicks. Regions whose paint number is not
// below the record's paint count are skipped. If all is false, only even indices are filled: with
// 5 regions, that is 0, 2 and 4. If leaveLast is true, the final region stays empty.
void fillRegions(bool all, bool leaveLast) {
    const PictureRecord& record = *pictureRecord(progressBook->currentPageId());
    std::vector<PageRegion> regions = pageRegions(record, progressBook->hardSet);
    for (size_t i = 0; i < regions.size(); ++i) {
        const PageRegion& region = regions[i];
        if (region.paintNumber >= record.paintCount)
            continue;
        if (!all && i % 2 == 1)
            continue;
        if (leaveLast && i + 1 == regions.size())
            continue;
        progressBook->fillElement(region.elementId, paintColour(record, region.paintNumber),
                                  region.paintNumber);
    }
}

// Sets the palette selection as a pick would. If the book has no colour for the paint, it is shown
// as white.
void selectPaint(int32_t paint) {
    noPaintSelected = false;
    currentPaintNumber = paint;
    currentPaint = progressBook->paintColour(paint).value_or(kWhite);
}

// Takes fractions of the window size: (0.62, 0.55) on a 1000x800 window puts the mouse at 620,
// 440.
void pointAt(double x, double y) {
    mouseX = int32_t(x * display->width);
    mouseY = int32_t(y * display->height);
}

// Asks each dialog root to release itself and clears the three dialog flags, then runs four frames
// so that the release takes effect before the next shot.
void closeDialogs() {
    for (SceneNode* root : dialogHost->children)
        root->requestRelease();
    dialogOpen = nestedDialogOpen = dialogBusy = false;
    runFrames(4);
}

// Every dialog, settled after its pop-in, in one language.
void shootDialogs(int32_t language) {
    progressBook->setLanguage(language);
    // Language 3 gets the "-ru" suffix; any other gets "-en".
    const std::string suffix = std::string("-") + (language == 3 ? "ru" : "en");
    // With overSettings set, the settings menu is opened first, so the dialog is shot on top of
    // it. A null builder means the settings menu itself is the shot.
    struct Shot {
        const char* name;
        DeferredFunction builder;
        bool overSettings;
    } shots[] = {
        {"dialog-exit", buildExitDialog, false},
        {"dialog-clear-page", buildClearPageDialog, false},
        {"dialog-colours", buildColoursDialog, false},
        {"dialog-help", buildHelpScreen, false},
        {"dialog-settings", nullptr, true},
        {"dialog-about", buildAboutDialog, true},
        {"dialog-clear-all", buildClearAllDialog, true},
    };
    for (const Shot& shot : shots) {
        if (shot.overSettings) {
            openSettingsMenu();
            // Forty frames let the pop-in settle before the picture is taken.
            runFrames(40);
        }
        if (shot.builder != nullptr) {
            runDeferred(shot.builder, currentPaintNumber);
            runFrames(40);
        }
        saveShot(shot.name + suffix);
        closeDialogs();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Made absolute before the working directory is changed to the data folder below; otherwise a
    // relative output path would resolve inside the data folder.
    outputFolder = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(outputFolder);
    // A fresh, empty folder is used as XDG_DATA_HOME, so whatever the game keeps under it starts
    // empty on every run. It is removed again at exit.
    auto home = std::filesystem::temp_directory_path() / "nimbletint-screenshots";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    keptPicturesFolderSource = [] { return outputFolder; };
    // The game starts with the data folder as its working directory.
    std::filesystem::current_path(argv[1]);

    // Installed before startGame, so that start-up already runs on the manual clock.
    ManualClock::install(1000);
    startGame();
    // Set after start-up, so that every frame from here on is captured.
    frameDrawnHook = captureFrame;
    progressBook->showHelpAtStart = false;
    pointAt(0.62, 0.55);
    runFrames(2);
    closeDialogs();  // the help screen a first start opens
    runFrames(60);
    saveShot("fresh-page");

    fillRegions(false, false);
    selectPaint(2);
    // Asks for the page to be rebuilt from the book's fills, keeping the selected paint and the
    // palette.
    keepPaintOnRebuild = keepPaletteOnRebuild = rebuildPage = true;
    runFrames(60);
    saveShot("half-coloured");

    fillRegions(true, false);
    keepPaintOnRebuild = keepPaletteOnRebuild = rebuildPage = true;
    runFrames(40);
    startCelebration(2);
    runFrames(40);
    saveShot("celebration");
    // Waits for the kept picture to be written before it is moved. lastKeptPicture stays empty if
    // none was kept.
    finishPictureWrites();
    if (!lastKeptPicture.empty())
        std::filesystem::rename(lastKeptPicture, outputFolder + "/saved-picture.png");

    // Switches to free colouring; the page is rebuilt in that mode before it is filled.
    progressBook->numberMode = false;
    rebuildPage = true;
    runFrames(60);
    fillRegions(false, false);
    selectPaint(4);
    keepPaintOnRebuild = keepPaletteOnRebuild = rebuildPage = true;
    runFrames(60);
    saveShot("free-colouring");

    // Back to number mode, so the dialog shots have a number page behind them.
    progressBook->numberMode = true;
    rebuildPage = true;
    runFrames(60);
    fillRegions(false, false);
    selectPaint(3);
    keepPaintOnRebuild = keepPaletteOnRebuild = rebuildPage = true;
    runFrames(60);
    pointAt(0.97, 0.5);
    for (int32_t language : {0, 3})
        shootDialogs(language);

    // quitGame only asks the game to quit; the loop keeps running iterations until gameRunning
    // turns false, then the game is shut down.
    quitGame();
    while (gameRunning())
        runLoopIteration();
    shutdownGame();
    std::filesystem::remove_all(home);
    return 0;
}
