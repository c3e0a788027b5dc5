// The archive reader on whole archive files.

#include "fuzz_support.h"

#include "resources/pak_archive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PakArchive archive;
    bool loaded = archive.loadFromBytes(data, size);
    if (!loaded && !archive.entries.empty())
        std::abort();  // a refused archive is left empty
    size_t stored = 0;
    for (const PakEntry& entry : archive.entries) {
        EntryData found = archive.findEntry(entry.name);
        if (found.data == nullptr || found.size < 0)
            std::abort();
        touchBytes(found.data, size_t(found.size));
        stored += entry.name.size() + size_t(entry.size);
    }
    if (loaded && stored > size)
        std::abort();  // nothing is made up beyond the file's own bytes
    return 0;
}
