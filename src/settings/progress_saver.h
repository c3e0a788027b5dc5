#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct ProgressBook;

// Saving while playing, so that a crash, a kill or a power cut costs nothing.
// A few times a second the main thread turns the book into the settings
// file's bytes and compares them with the bytes last saved. A change is saved
// once the book has stayed as it is for a second, and at the latest three
// seconds after the first unsaved change. The write itself (temporary file,
// flush, replace) runs on a worker thread from a copy of the bytes, so that a
// slow disk never stalls a frame; the worker never sees the book.

constexpr uint32_t kSaveCheckIntervalMs = 250;
constexpr uint32_t kSaveWhenStillForMs = 1000;
constexpr uint32_t kSaveAtLatestAfterMs = 3000;

struct ProgressSaver {
    bool active = false;  // saving to `path`; off before start-up and in the bare engine
    std::string path;     // the settings file

    // Main thread only.
    std::string savedBytes;    // what was saved or handed to the worker last
    std::string checkedBytes;  // the book at the last check
    std::string scratch;       // the book at this check
    uint32_t lastCheck = 0;
    bool unsaved = false;       // the book differs from savedBytes
    uint32_t unsavedSince = 0;  // the check that first found it so
    uint32_t changedAt = 0;     // the last check that found it changed
    bool failureSeen = false;   // a save has failed during this run

    // Shared with the worker, under `lock`.
    std::mutex lock;
    std::condition_variable wake;  // bytes were queued, or the worker is to stop
    std::condition_variable idle;  // the worker finished a save
    std::string queued;            // the bytes the worker saves next
    bool hasQueued = false;
    bool writing = false;
    bool stopping = false;
    std::thread worker;               // started with the first save while playing
    std::atomic<bool> failed{false};  // set by a failed save, taken by the next check

    // Starts saving `book` to `path`; its present state counts as saved.
    void begin(const std::string& settingsFile, const ProgressBook& book);
    // Once a loop iteration: checks the book and hands changes to the worker.
    void tick(const ProgressBook& book, uint32_t now);
    // Saves the book now, on this thread, after any save in progress; for the
    // quit and the desktop session's end. True when the save succeeded.
    bool saveAtOnce(const ProgressBook& book);
    // Until the worker has saved everything handed to it.
    void waitUntilWritten();
    // Saves what was handed over, ends the worker and stops saving.
    void stop();

private:
    void handOver(const std::string& bytes);
    void runWorker();
};

// Globals of saving while playing.
extern ProgressSaver progressSaver;  // saves the progress book of the run while it is played
