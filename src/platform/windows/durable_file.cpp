/*
 * Writes, replaces, reads and dates files through the wide Windows calls, converting each UTF-8
 * path first. Both writers open the file with no sharing, write it in chunks, flush it and close
 * it, and delete a file that was not written whole. writeNewFile refuses a name that exists, while
 * writeFlushedFile overwrites it. replaceFile then moves a written file over its target and
 * retries while the source is still there.
 */
#include "platform/durable_file.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace {

// A replace that fails is tried again this often over about a second: a
// virus scanner or an indexer that opened the fresh file lets go soon.
constexpr int kReplaceAttempts = 8;
// Eight attempts leave seven pauses between them, so there are at most 7 × 125 ms = 875 ms of
// waiting.
constexpr DWORD kReplacePauseMs = 125;

// Writes and flushes all of `bytes` to an open file, closes it, and deletes
// it again on failure.
bool writeAndClose(HANDLE file, const std::wstring& widePath, const std::string& bytes) {
    size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        DWORD chunk = 0;
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB, and a 3 GiB string
        // takes three calls.
        DWORD wanted = DWORD(std::min<size_t>(bytes.size() - written, 1u << 30));
        // A call that writes zero bytes counts as a failure, or the loop could never end.
        ok = WriteFile(file, bytes.data() + written, wanted, &chunk, nullptr) && chunk > 0;
        written += chunk;
    }
    ok = ok && FlushFileBuffers(file);
    // The handle is closed even when a write failed, and a failed close fails the whole write.
    ok = CloseHandle(file) && ok;
    if (!ok)
        DeleteFileW(widePath.c_str());
    return ok;
}

}  // namespace

bool writeFlushedFile(const std::string& path, const std::string& bytes) {
    std::wstring widePath = wideOf(path);
    // CREATE_ALWAYS truncates an existing file, and the reparse-point flag opens a link itself
    // rather than its target.
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    return writeAndClose(file, widePath, bytes);
}

NewFile writeNewFile(const std::string& path, const std::string& bytes) {
    std::wstring widePath = wideOf(path);
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Only an existing name becomes nameTaken, so the caller can try another name; every other
        // error is failed.
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::nameTaken
                                                                           : NewFile::failed;
    }
    return writeAndClose(file, widePath, bytes) ? NewFile::written : NewFile::failed;
}

bool replaceFile(const std::string& from, const std::string& to) {
    std::wstring wideFrom = wideOf(from), wideTo = wideOf(to);
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kReplacePauseMs);
        if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // A failed move is retried only while the source file still exists.
        if (GetFileAttributesW(wideFrom.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;  // nothing to move: trying again cannot help
    }
    return false;
}

void removeFile(const std::string& path) {
    DeleteFileW(wideOf(path).c_str());
}

std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes) {
    HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::string> bytes;
    LARGE_INTEGER size;
    // A file larger than maxBytes, or one whose size cannot be read, leaves bytes unset, so the
    // result is nullopt.
    if (GetFileSizeEx(file, &size) && uint64_t(size.QuadPart) <= maxBytes) {
        bytes.emplace(size_t(size.QuadPart), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            DWORD got = 0;
            DWORD wanted = DWORD(std::min<size_t>(bytes->size() - done, 1u << 30));
            // A failed or empty read ends the loop, and the string is then cut to what was read,
            // so the result can be shorter than the file.
            if (!ReadFile(file, bytes->data() + done, wanted, &got, nullptr) || got == 0)
                break;
            done += got;
        }
        bytes->resize(done);
    }
    CloseHandle(file);
    return bytes;
}

std::optional<int64_t> fileWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wideOf(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Joins the two halves of the FILETIME into one 64-bit count of 100-nanosecond intervals; a
    // missing path or a directory has already given nullopt.
    return int64_t(uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 |
                   data.ftLastWriteTime.dwLowDateTime);
}
