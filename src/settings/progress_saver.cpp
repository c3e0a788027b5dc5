/*
 * Implements both sides of the saver. On the main thread, tick serialises the book, waits for
 * changes to settle and passes a copy to handOver, which queues it for a worker started on first
 * use. The worker takes the queued bytes under `lock`, writes them with the lock released and
 * signals `idle`. savedBytes moves on at hand-over, not when the disk write succeeds, so a failed
 * write returns through `failed`, which clears savedBytes and forces a retry.
 */
#include "settings/progress_saver.h"

#include "settings/settings_file.h"

#include <utility>

ProgressSaver progressSaver;

void ProgressSaver::begin(const std::string& settingsFile, const ProgressBook& book) {
    stop();
    path = settingsFile;
    writeSettingsBytes(book, savedBytes);
    unsaved = false;
    failureSeen = false;
    failed = false;
    lastCheck = 0;
    active = true;
}

void ProgressSaver::tick(const ProgressBook& book, uint32_t now) {
    // Unsigned subtraction stays right across clock wrap: with lastCheck 4294967200 and now 60,
    // the gap is 156, below 250.
    if (!active || now - lastCheck < kSaveCheckIntervalMs)
        return;
    lastCheck = now;
    if (failed.exchange(false)) {
        failureSeen = true;
        savedBytes.clear();  // what failed is tried again
    }
    writeSettingsBytes(book, scratch);
    if (scratch == savedBytes) {
        unsaved = false;
        return;
    }
    // Example: a change first seen at 1000 sets both times. If the checks up to 2000 find the same
    // bytes, the save goes at 2000, while bytes that change at every check are saved at 4000.
    if (!unsaved) {
        unsaved = true;
        unsavedSince = changedAt = now;
    } else if (scratch != checkedBytes) {
        changedAt = now;
    }
    std::swap(scratch, checkedBytes);
    if (now - changedAt >= kSaveWhenStillForMs || now - unsavedSince >= kSaveAtLatestAfterMs)
        handOver(checkedBytes);
}

void ProgressSaver::handOver(const std::string& bytes) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // Overwriting drops bytes the worker has not taken yet; they are older than these.
        queued.assign(bytes);
        hasQueued = true;
        if (!worker.joinable())
            worker = std::thread(&ProgressSaver::runWorker, this);
    }
    wake.notify_one();
    savedBytes.assign(bytes);
    unsaved = false;
}

void ProgressSaver::runWorker() {
    std::string bytes;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return hasQueued || stopping; });
        // Queued bytes are written before the worker obeys stopping.
        if (!hasQueued)
            return;
        std::swap(bytes, queued);
        hasQueued = false;
        writing = true;
        guard.unlock();
        bool saved = saveSettingsBytes(bytes, path);
        guard.lock();
        writing = false;
        if (!saved)
            failed = true;
        idle.notify_all();
    }
}

bool ProgressSaver::saveAtOnce(const ProgressBook& book) {
    if (!active)
        return false;
    writeSettingsBytes(book, scratch);
    {
        // Anything queued is older than the book: only the save in progress
        // finishes first, so that two saves never write the same file.
        std::unique_lock<std::mutex> guard(lock);
        hasQueued = false;
        idle.wait(guard, [this] { return !writing; });
    }
    bool saved = saveSettingsBytes(scratch, path);
    if (saved) {
        savedBytes.assign(scratch);
        unsaved = false;
    } else {
        failed = true;
    }
    return saved;
}

void ProgressSaver::waitUntilWritten() {
    std::unique_lock<std::mutex> guard(lock);
    idle.wait(guard, [this] { return !hasQueued && !writing; });
}

void ProgressSaver::stop() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_one();
    if (worker.joinable())
        worker.join();
    // Cleared after the join so that a later begin can start a fresh worker.
    stopping = false;
    active = false;
}
