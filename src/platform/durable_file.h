#pragma once

#include <string>

// Files written so that a crash or power cut leaves either the old file or
// the new one, never a mix: the new bytes go to a file of their own, are
// flushed to disk, and then replace the old file in one step.

// Writes `bytes` to a new file at `path` (replacing any file there, never
// following a link) and flushes them to disk. On failure nothing is left at
// `path`.
bool writeFlushedFile(const std::string& path, const std::string& bytes);

// Puts the file at `from` in the place of the file at `to` in one step and
// makes the change durable. On failure `to` is as it was.
bool replaceFile(const std::string& from, const std::string& to);

// Removes the file at `path`, if any.
void removeFile(const std::string& path);
