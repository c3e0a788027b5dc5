// The cost of saving while playing, as the frame loop feels it. A book as
// large as a player's gets (every page visited, both sets filled in both
// modes, custom paints) is saved 200 times; reported, median and worst:
//   - a check that finds the book unchanged (a few times a second);
//   - a check that finds a change and hands the bytes to the worker: the
//     whole of a save's cost on the main thread;
//   - the same save written on the main thread (write, flush, replace), the
//     stall the worker spares a frame.
// Run it on the disk to measure:
//   build/bench/save_bench [FOLDER]      (default: the system's temporary folder)

#include "game/progress_book.h"
#include "settings/progress_saver.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSaves = 200;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

ProgressBook fullBook() {
    ProgressBook book;
    for (int32_t page = 1; page <= 15; ++page) {
        book.selectPage(page);
        for (bool hard : {false, true}) {
            book.hardSet = hard;
            book.numberMode = true;
            for (int32_t region = 0; region < 150; ++region)
                book.fillElement(region, kWhite, region % 9);
            book.numberMode = false;
            for (int32_t region = 0; region < 150; ++region)
                book.fillElement(region, {0.1, 0.5, double(region) / 150}, 0);
        }
        for (int32_t paint = 0; paint < 9; ++paint)
            book.setCustomPaint(paint, {0.2, 0.4, 0.6});
    }
    book.numberMode = true;
    book.hardSet = false;
    return book;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-58s median %8.4f ms   worst %8.4f ms\n", what, times[times.size() / 2],
                times.back());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    folder /= "nimbletint-save-bench";
    fs::create_directories(folder);
    const std::string path = (folder / kSettingsFileName).string();

    ProgressBook book = fullBook();
    std::string bytes;
    writeSettingsBytes(book, bytes);
    std::printf("a full book: %zu bytes, in %s\n", bytes.size(), folder.string().c_str());

    progressSaver.begin(path, book);
    uint32_t now = 0;
    std::vector<double> unchanged, handedOver, onMainThread;
    for (int save = 0; save < kSaves; ++save) {
        now += kSaveCheckIntervalMs;
        auto start = Clock::now();
        progressSaver.tick(book, now);
        unchanged.push_back(millisecondsSince(start));

        book.fillElement(1000 + save, kWhite, save % 9);
        progressSaver.tick(book, now += kSaveCheckIntervalMs);  // the change is seen
        now += kSaveWhenStillForMs;
        start = Clock::now();
        progressSaver.tick(book, now);  // still for a second: handed over
        handedOver.push_back(millisecondsSince(start));
        progressSaver.waitUntilWritten();

        writeSettingsBytes(book, bytes);
        start = Clock::now();
        saveSettingsBytes(bytes, path);
        onMainThread.push_back(millisecondsSince(start));
    }
    progressSaver.stop();
    report("a check, the book unchanged", unchanged);
    report("a check that hands a save to the worker (main thread)", handedOver);
    report("the same save written on the main thread", onMainThread);
    fs::remove_all(folder);
    return 0;
}
