// The game's frame time on its largest pages. Starts the real game on the
// built archives and reports, for each page: the work of building it (models
// parsed, nodes made, textures uploaded; the walk of the frame that builds it,
// without its drawing), the steady frame time of the continuous loop (median
// and 95th percentile), and the engine's own CPU work in those frames (the
// same frames with GL calls not executed); then, on a still game screen, the
// frames drawn each second and the CPU used by the real loop, continuous and
// skipping still frames; beside them the floor of an empty frame (clear,
// read-back, pick, swap), the time from launch to the first frame drawn, and
// the resident memory. Run it on a display of the size to measure, from the
// folder holding the archives:
//   cd build/data && ../../scripts/virtual-display.sh -s 1280x720 ../bench/game_bench

#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "bench_platform.h"
#include "game/game_screen.h"
#include "game/page_catalogue.h"
#include "game/progress_book.h"
#include "platform/settings_folder.h"
#include "scene/draw_pass.h"
#include "scene/picture_cache.h"
#include "scene/scene_node.h"
#include "settings/settings_file.h"

// On Windows SDL's WinMain starts the bench through this main.
#include <SDL.h>

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasuredFrames = 200;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timedFrame() {
    auto start = Clock::now();
    renderFrame();
    return millisecondsSince(start);
}

struct Spread {
    double median, p95;
};

Spread measureFrames(int count) {
    std::vector<double> times;
    times.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        times.push_back(timedFrame());
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[size_t(0.95 * double(times.size() - 1))]};
}

Spread measureEngineAlone(int count) {
    releaseGlContext();
    Spread spread = measureFrames(count);
    restoreGlContext();
    return spread;
}

// The picture layer's walk alone, which records and draws nothing: on the
// frame after a page was asked for, the page's whole build.
double timedBuildWalk() {
    frameTime = getTicks();
    std::vector<DrawRecord> records;
    auto start = Clock::now();
    walkLayer(pictureRoot, records);
    glFinish();  // the textures are in the renderer's hands
    return millisecondsSince(start);
}

void measurePage(int32_t pageId, bool hard) {
    std::string archive = pageArchiveName(pageId, hard);
    if (!std::filesystem::exists(archive)) {
        std::printf("%-12s not built yet\n", archive.c_str());
        return;
    }
    pageBuilder = hard ? hardBuilder(pageId - 1) : standardBuilder(pageId - 1);
    rebuildPage = true;
    double build = timedBuildWalk();
    for (int i = 0; i < 60; ++i)
        renderFrame();  // the tubes grow in
    Spread frames = measureFrames(kMeasuredFrames);
    Spread engine = measureEngineAlone(kMeasuredFrames);
    std::printf(
        "%-12s page build %6.2f ms | frames: median %6.2f ms, 95%% %6.2f ms | "
        "engine alone: median %5.3f ms\n",
        archive.c_str(), build, frames.median, frames.p95, engine.median);
}

struct PartTimes {
    std::vector<double> whole, walk, drawing, readBack, swap, pick;

    void add(double frame) {
        whole.push_back(frame);
        walk.push_back(walkMilliseconds);
        drawing.push_back(frameParts.drawing);
        readBack.push_back(frameParts.readBack);
        swap.push_back(frameParts.swap);
        pick.push_back(frameParts.pick);
    }
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    void print(const char* what) const {
        std::printf(
            "%-34s median %6.2f ms: walk %5.2f, drawing %6.2f, read-back %5.2f, "
            "swap %5.2f, pick %5.2f\n",
            what, median(whole), median(walk), median(drawing), median(readBack), median(swap),
            median(pick));
    }
};

// Putting the cached picture back, alone, each way this renderer allows.
void measurePictureCopies() {
    const PictureCopy chosen = pictureCopyWay;
    for (PictureCopy way : {PictureCopy::blit, PictureCopy::texture}) {
        if (way == PictureCopy::blit && chosen != PictureCopy::blit)
            continue;
        clearPictureCache();
        pictureCopyWay = way;
        for (int i = 0; i < 3; ++i) {
            eventArrived = true;  // drawn, though still
            renderFrame();        // the second frame of the same picture fills the cache
        }
        if (!pictureCache.holdsPicture) {
            std::printf("  no picture cached\n");
            continue;
        }
        std::vector<double> times;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            glFinish();
            auto start = Clock::now();
            drawCachedPicture();
            glFinish();
            times.push_back(millisecondsSince(start));
        }
        std::sort(times.begin(), times.end());
        std::printf("  the cached picture put back by %s: median %5.2f ms\n",
                    way == PictureCopy::blit ? "a blit" : "a texture quad",
                    times[times.size() / 2]);
    }
    clearPictureCache();
    pictureCopyWay = chosen;
}

// The shipped path, skipping still frames, on hard page 12: frames where only
// the mouse moved (the brush over the picture) and frames where one region's
// colour changed, each split into its parts (every part finished before the
// next is timed, so the parts add up to a little more than the untimed frame).
void measureMotionAndChange() {
    pageBuilder = hardBuilder(11);
    rebuildPage = true;
    skipStillFrames = true;
    for (int i = 0; i < 300; ++i)
        renderFrame();  // built and eased in
    SceneNode* region = pageNode->children.front()->children[5];
    const int32_t left = display->width * 2 / 5, top = display->height / 3;
    auto moveMouse = [&](int i) {
        mouseX = left + (i % 40) * 3;
        mouseY = top + (i % 25) * 2;
    };
    std::vector<double> motion, change;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        moveMouse(i);
        motion.push_back(timedFrame());
    }
    region->drawMeshes = true;  // as when filled
    for (int i = 0; i < kMeasuredFrames; ++i) {
        region->setColour(0.2 + 0.6 * (i % 2), 0.5, 0.5);
        change.push_back(timedFrame());
    }
    std::sort(motion.begin(), motion.end());
    std::sort(change.begin(), change.end());
    std::printf(
        "hpage12, skipping still frames: a frame where only the mouse moved: median %6.2f ms"
        " | a frame where a region changed: median %6.2f ms\n",
        motion[motion.size() / 2], change[change.size() / 2]);
    timeFrameParts = true;
    PartTimes motionParts, changeParts;
    region->drawMeshes = false;
    for (int i = 0; i < 60; ++i)
        renderFrame();  // hidden again, and eased
    for (int i = 0; i < kMeasuredFrames; ++i) {
        moveMouse(i);
        motionParts.add(timedFrame());
    }
    measurePictureCopies();
    region->drawMeshes = true;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        region->setColour(0.2 + 0.6 * (i % 2), 0.5, 0.5);
        changeParts.add(timedFrame());
    }
    timeFrameParts = false;
    motionParts.print("  the mouse moved, in parts:");
    changeParts.print("  a region changed, in parts:");
    skipStillFrames = false;
}

// The real loop, on the real clock: the mouse moves in short bursts with
// pauses of 400 ms between them, as a player's does. Reported: how often the
// heap's free pages went back and the page faults that followed, with the
// pages given back at every pause (0 ms) and after a second of stillness.
void measurePausesAndMemory() {
    skipStillFrames = true;
    const uint32_t chosen = stillBeforeMemoryReturnMs;
    for (uint32_t wait : {0u, chosen}) {
        stillBeforeMemoryReturnMs = wait;
        const uint64_t returnsBefore = memoryReturns;
        const long faultsBefore = minorPageFaults();
        auto start = Clock::now();
        for (int burst = 0; burst < 12; ++burst) {
            for (int frame = 0; frame < 10; ++frame) {
                mouseX = display->width / 3 + burst * 9 + frame * 3;
                mouseY = display->height / 2;
                runLoopIteration();
            }
            for (auto pause = Clock::now(); millisecondsSince(pause) < 400;)
                runLoopIteration();
        }
        std::printf(
            "bursts of motion, 400 ms pauses, pages back after %4u ms still: "
            "given back %2llu times, %6ld page faults, %.1f s\n",
            wait, static_cast<unsigned long long>(memoryReturns - returnsBefore),
            minorPageFaults() - faultsBefore, millisecondsSince(start) / 1000);
    }
    stillBeforeMemoryReturnMs = chosen;
    skipStillFrames = false;
}

// The real loop, on the real clock, for a few seconds with nothing moving.
void measureStillScreen(bool skipping) {
    constexpr double kSeconds = 10;
    skipStillFrames = skipping;
    for (int i = 0; i < 10; ++i)
        runLoopIteration();  // the first frame after the switch is drawn whole
    uint64_t drawnBefore = framesDrawn;
    double cpuBefore = processCpuSeconds();
    auto start = Clock::now();
    while (millisecondsSince(start) < kSeconds * 1000)
        runLoopIteration();
    double cpu = processCpuSeconds() - cpuBefore;
    std::printf("still game screen, %-22s %5.1f frames drawn a second, CPU %5.1f %%\n",
                skipping ? "skipping still frames:" : "drawing every frame:",
                double(framesDrawn - drawnBefore) / kSeconds, 100 * cpu / kSeconds);
}

}  // namespace

int main(int, char**) {
    auto launched = Clock::now();
    static auto home = std::filesystem::temp_directory_path() / "nimbletint-game-bench";
    std::filesystem::create_directories(home);
    settingsFoldersSource = [] { return SettingsFolders{home.string(), {home.string()}}; };

    ProgressBook settings;
    settings.showHelpAtStart = false;  // the game screen alone
    saveProgressBook(settings, settingsFilePath());
    startGame();
    renderFrame();
    skipStillFrames = false;  // frame times are those of frames drawn
    double firstFrame = millisecondsSince(launched);
    mouseX = display->width / 2;
    mouseY = display->height / 2;
    std::printf("display %dx%d; launch to first frame drawn: %.1f ms\n", display->width,
                display->height, firstFrame);

    measurePage(12, true);
    measurePage(15, true);
    measurePage(4, false);
    measureMotionAndChange();
    pageBuilder = standardBuilder(0);
    rebuildPage = true;
    for (int i = 0; i < 300; ++i)
        renderFrame();  // page 1 built and its regions eased in
    measureStillScreen(false);
    measureStillScreen(true);
    measurePausesAndMemory();
    skipStillFrames = false;
    std::printf("resident memory: %s\n", residentMemory().c_str());
    quitGame();
    while (gameRunning())
        renderFrame();
    shutdownGame();

    startEngine();
    Spread floor = measureFrames(kMeasuredFrames);
    std::printf("floor (empty frame: clear, read-back, pick, swap): median %.2f ms, 95%% %.2f ms\n",
                floor.median, floor.p95);
    timeFrameParts = true;
    PartTimes floorParts;
    for (int i = 0; i < kMeasuredFrames; ++i)
        floorParts.add(timedFrame());
    timeFrameParts = false;
    floorParts.print("  the empty frame, in parts:");
    quitGame();
    while (gameRunning())
        renderFrame();
    shutdownGame();
    std::filesystem::remove_all(home);
    return 0;
}
