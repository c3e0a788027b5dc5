/*
 * Keeps each open archive once, found by the name it was requested by, and counts references so
 * that every acquire is paired with a release. acquireArchive reads an archive from disk only on
 * its first use and ends the process when that read fails. acquireEntry and acquireTexture both go
 * through it, so each takes one archive reference. releaseTexture gives the texture back to its
 * archive before dropping that archive reference.
 */
#include "resources/resource_manager.h"

#include <cstdio>
#include <cstdlib>

ResourceManager resourceManager;

namespace {

// The game cannot run without its archives. Unlike a silent exit, the line on
// standard error tells a player who started the game from a terminal why it
// stopped.
[[noreturn]] void failArchive(std::string_view name) {
    std::fprintf(stderr, "nimbletint: cannot read archive \"%.*s\": missing or damaged\n",
                 static_cast<int>(name.size()), name.data());
    std::exit(1);
}

}  // namespace

// Wraps the three parallel lists on each call, so the lists stay the only storage.
NamedCache<std::unique_ptr<PakArchive>> ResourceManager::cache() {
    return {archives, archiveNames, archiveUseCounts};
}

PakArchive* ResourceManager::acquireArchive(std::string_view name) {
    if (std::unique_ptr<PakArchive>* open = cache().use(name))
        return open->get();
    auto archive = std::make_unique<PakArchive>();
    // Counts the read before it is tried; a failed read never returns.
    ++filesRead;
    if (!archive->load(std::string(name)))
        failArchive(name);
    return cache().add(name, std::move(archive)).get();
}

EntryData ResourceManager::acquireEntry(std::string_view archiveName, std::string_view entryName) {
    return acquireArchive(archiveName)->findEntry(entryName);
}

void ResourceManager::releaseArchive(std::string_view name) {
    // `closed` is a local, so whatever dropUse moves into it is destroyed when this function
    // returns.
    std::unique_ptr<PakArchive> closed;
    cache().dropUse(name, closed);
}

uint32_t ResourceManager::acquireTexture(std::string_view archiveName, std::string_view entryName) {
    return acquireArchive(archiveName)->acquireTexture(entryName);
}

void ResourceManager::releaseTexture(std::string_view archiveName, uint32_t textureId) {
    // An archive that is not open makes this a no-op: no texture is released and no reference is
    // dropped.
    std::unique_ptr<PakArchive>* open = cache().find(archiveName);
    if (open == nullptr)
        return;
    (*open)->releaseTexture(textureId);
    // This comes after the texture release because dropping the last reference can destroy the
    // archive.
    releaseArchive(archiveName);
}

int32_t ResourceManager::useCount(std::string_view name) const {
    return useCountOf(archiveNames, archiveUseCounts, name);
}

void ResourceManager::makeTexturesAgain() {
    for (std::unique_ptr<PakArchive>& archive : archives)
        archive->makeTexturesAgain();
}
