#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Files written so that a crash or power cut leaves either the old file or
// the new one, never a mix: the new bytes go to a file of their own, are
// flushed to disk, and then replace the old file in one step. Paths are UTF-8
// on every system.

// Writes `bytes` to a new file at `path` (replacing any file there, never
// following a link) and flushes them to disk. On failure nothing is left at
// `path`.
bool writeFlushedFile(const std::string& path, const std::string& bytes);

// What became of a new file.
enum class NewFile { written, nameTaken, failed };

// Writes `bytes` to a new file at `path` and flushes them to disk, never
// touching a file or link that is already there (nameTaken). On failure
// nothing is left at `path`.
NewFile writeNewFile(const std::string& path, const std::string& bytes);

// Puts the file at `from` in the place of the file at `to` in one step and
// makes the change durable. False when the change may not last: either `to`
// is as it was and `from` is still there (Windows tries again for about a
// second first, as a virus scanner or an indexer may hold the file briefly),
// or the replace happened but could not be made durable (Linux: the folder's
// flush failed).
bool replaceFile(const std::string& from, const std::string& to);

// Removes the file at `path`, if any.
void removeFile(const std::string& path);

// The whole of a regular file of at most `maxBytes`; nothing when it cannot
// be read or is larger.
std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes);

// When the file at `path` was last written, in the system's own units (only
// ever compared); nothing when there is no such file.
std::optional<int64_t> fileWriteTime(const std::string& path);
