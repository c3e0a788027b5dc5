// A save's every step made to fail, and the process killed at every step:
// the settings file is always the old one or the new one, whole, and the
// next start-up reads the newest progress that reached the disk whole.
//
// This program alone links with the durable file's system calls wrapped
// (-Wl,--wrap), so that a fault can be armed at one step of one save.

#include "game/progress_book.h"
#include "settings/settings_file.h"
#include "support/fixtures.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

enum class Step { openFile, write, fileFlush, rename, folderFlush };
enum class Fault { none, error, kill };

// Exit status of a child killed at the armed step.
constexpr int kKilledAtTheStep = 9;

struct ArmedFault {
    Step step = Step::openFile;
    Fault fault = Fault::none;
    int folderFd = -1;
};
ArmedFault armed;

// True when the step is to fail now; a kill ends the process here.
bool faultAt(Step step) {
    if (armed.fault == Fault::none || armed.step != step)
        return false;
    if (armed.fault == Fault::kill)
        _exit(kKilledAtTheStep);
    errno = EIO;
    return true;
}

}  // namespace

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* bytes, size_t count);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    bool folder = (flags & O_DIRECTORY) != 0;
    if (!folder && (flags & O_CREAT) && faultAt(Step::openFile))
        return -1;
    int fd = __real_open(path, flags, mode);
    if (folder)
        armed.folderFd = fd;
    return fd;
}

// Half of the bytes go out first, so that a fault leaves a file cut short.
ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
    if (armed.fault != Fault::none && armed.step == Step::write && count > 1) {
        __real_write(fd, bytes, count / 2);
        faultAt(Step::write);
        return -1;
    }
    return __real_write(fd, bytes, count);
}

int __wrap_fsync(int fd) {
    if (faultAt(fd == armed.folderFd ? Step::folderFlush : Step::fileFlush))
        return -1;
    return __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
    if (faultAt(Step::rename))
        return -1;
    return __real_rename(from, to);
}
}

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const ProgressBook& book) {
    std::string bytes;
    writeSettingsBytes(book, bytes);
    return bytes;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ProgressBook old, fresh;
        old.selectPage(2);
        old.fillElement(1, kWhite, 0);
        fresh = old;
        fresh.fillElement(2, kWhite, 3);
        fresh.soundOn = false;
        oldBytes_ = bytesOf(old);
        newBytes_ = bytesOf(fresh);
    }
    void TearDown() override { armed = {}; }

    std::string path() const { return folder_.path() + "/" + kSettingsFileName; }

    // The old file in place, then one save of the new bytes with `fault` at
    // `step`; a kill happens in a child process. Returns the save's result.
    bool saveWith(Step step, Fault fault) {
        fs::remove(savingPathFor(path()));
        EXPECT_TRUE(saveSettingsBytes(oldBytes_, path()));
        if (fault == Fault::kill) {
            pid_t child = fork();
            if (child == 0) {
                armed = {step, fault, -1};
                saveSettingsBytes(newBytes_, path());
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kKilledAtTheStep)
                << "the save never reached the step";
            return false;
        }
        armed = {step, fault, -1};
        bool saved = saveSettingsBytes(newBytes_, path());
        armed = {};
        return saved;
    }

    InTempFolder folder_;
    std::string oldBytes_, newBytes_;
};

TEST_F(SaveFaults, EveryStepLeavesTheOldFileOrTheNewOneAndStartUpReadsTheNewest) {
    struct Case {
        const char* name;
        Step step;
        Fault fault;
        bool startUpReadsNew;  // else the old
    };
    const Case cases[] = {
        {"open fails", Step::openFile, Fault::error, false},
        {"killed before the open", Step::openFile, Fault::kill, false},
        {"write fails halfway", Step::write, Fault::error, false},
        {"killed halfway through the write", Step::write, Fault::kill, false},
        {"the file's flush fails", Step::fileFlush, Fault::error, false},
        {"killed before the file's flush", Step::fileFlush, Fault::kill, true},
        {"the replace fails", Step::rename, Fault::error, true},
        {"killed before the replace", Step::rename, Fault::kill, true},
        {"the folder's flush fails", Step::folderFlush, Fault::error, true},
        {"killed before the folder's flush", Step::folderFlush, Fault::kill, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(saveWith(c.step, c.fault)) << "the fault is reported";
        const std::string onDisk = fileBytes(path());
        EXPECT_TRUE(onDisk == oldBytes_ || onDisk == newBytes_) << "the settings file is whole";

        ProgressBook book;
        const std::string read = loadNewestProgressBook(book, {path(), savingPathFor(path())});
        EXPECT_FALSE(read.empty());
        EXPECT_EQ(bytesOf(book), c.startUpReadsNew ? newBytes_ : oldBytes_);
    }
}

TEST_F(SaveFaults, WithoutAFaultTheNewBytesReplaceTheOld) {
    EXPECT_TRUE(saveWith(Step::openFile, Fault::none));
    EXPECT_EQ(fileBytes(path()), newBytes_);
    EXPECT_FALSE(fs::exists(savingPathFor(path())));
}

}  // namespace
