#pragma once

// Helpers shared by the fuzz targets: each target feeds libFuzzer's bytes to
// one of the game's decoders exactly as the game would reach it.

#include "resources/pak_archive.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Opens an archive named `archiveName` in the resource manager, as if read
// from disk, holding `bytes` as its one entry `entryName`; one reference, as
// acquireArchive gives. Nothing is read from the working directory.
void openArchiveInMemory(const std::string& archiveName, const std::string& entryName,
                         const uint8_t* bytes, size_t size);

// Reads every byte of [bytes, bytes + size), so that AddressSanitizer sees a
// pointer or length that strays outside what it belongs to.
void touchBytes(const void* bytes, size_t size);
