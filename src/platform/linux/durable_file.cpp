/*
 * POSIX side of the durable files. New bytes are written in full, fsynced and closed, and any
 * failure unlinks the partial file. replaceFile renames over the target and then fsyncs its
 * folder, so the rename itself survives a crash.
 */
#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Retries after EINTR and keeps going after short writes. A write of zero bytes counts as failure,
// so the loop cannot spin.
bool writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += size_t(result);
    }
    return true;
}

// Makes a rename itself durable.
bool syncFolderOf(const std::string& path) {
    // "a/b.txt" gives "a/"; a bare name gives ".".
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

bool writeFlushedFile(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close is checked too, since write errors may first show there; it runs even after a failed
    // write, so the descriptor never leaks.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

NewFile writeNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes any existing entry, a link included, fail with EEXIST, which is reported as
    // nameTaken.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno == EEXIST ? NewFile::nameTaken : NewFile::failed;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok ? NewFile::written : NewFile::failed;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 && syncFolderOf(to);
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    std::optional<std::string> bytes;
    // fstat decides the size before any allocation, so other kinds of files and oversized files
    // read as nothing.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= maxBytes) {
        bytes.emplace(size_t(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        bytes->resize(done);  // a file that shrank while read reads short
    }
    ::close(fd);
    return bytes;
}

std::optional<int64_t> fileWriteTime(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Nanoseconds since the epoch.
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}
