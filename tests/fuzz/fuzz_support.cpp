/*
 * Puts a fuzz target's bytes where the game's loaders look, and reads memory so AddressSanitizer
 * checks it. The in-memory archive comes from the game's own pak writer and is pushed onto the
 * resource manager's three lists together, so one index covers one archive.
 */
#include "fuzz_support.h"

#include "resources/resource_manager.h"
#include "writers/pak_writer.h"

#include <cstdlib>
#include <memory>

void openArchiveInMemory(const std::string& archiveName, const std::string& entryName,
                         const uint8_t* bytes, size_t size) {
    Bytes archiveBytes = writePak({{entryName, Bytes(bytes, bytes + size)}});
    auto archive = std::make_unique<PakArchive>();
    if (!archive->loadFromBytes(archiveBytes.data(), archiveBytes.size()))
        std::abort();  // our own writer's archive must always read back
    resourceManager.archives.push_back(std::move(archive));
    resourceManager.archiveNames.push_back(archiveName);
    resourceManager.archiveUseCounts.push_back(1);
}

void touchBytes(const void* bytes, size_t size) {
    // Volatile reads keep the loop from being dropped even though its sum is never used.
    const volatile uint8_t* cursor = static_cast<const uint8_t*>(bytes);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = uint8_t(sum + cursor[i]);
    (void)sum;
}
