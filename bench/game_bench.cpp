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
#include "scene/scene_node.h"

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

// The picture layer's walk alone, recorded rather than drawn: on the frame
// after a page was asked for, the page's whole build.
double timedBuildWalk() {
    frameTime = getTicks();
    std::vector<DrawRecord> records;
    auto start = Clock::now();
    recordingInto = &records;
    glLoadIdentity();
    glTranslatef(0, 0, -100);
    pictureRoot->draw();
    drawDeferredSubMeshes();
    recordingInto = nullptr;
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

    startGame();
    progressBook->showHelpAtStart = false;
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
    pageBuilder = standardBuilder(0);
    rebuildPage = true;
    for (int i = 0; i < 300; ++i)
        renderFrame();  // page 1 built and its regions eased in
    measureStillScreen(false);
    measureStillScreen(true);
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
    quitGame();
    while (gameRunning())
        renderFrame();
    shutdownGame();
    std::filesystem::remove_all(home);
    return 0;
}
