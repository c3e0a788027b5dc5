/*
 * Loads a .pak archive from a file or from memory into entries it owns, and makes shared GL
 * textures from them. loadFromBytes checks every record and keeps either all of them or none, and
 * lookups take the first entry with the exact name. A texture is decoded on its first acquire and
 * counted per entry. releaseTexture deletes it at the last release, and makeTexturesAgain uploads
 * the textures in use again under the same ids.
 */
#include "resources/pak_archive.h"

#include "resources/byte_reader.h"
#include "resources/texture.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr size_t kSmallestRecord = 1 + 4;  // an empty name and an empty entry

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // The size comes from seeking to the end, and a failed seek, a failed ftell or a short fread
    // fails the read.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(length));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace

bool PakArchive::load(const std::string& path) {
    std::vector<uint8_t> file;
    return readWholeFile(path, file) && loadFromBytes(file.data(), file.size());
}

bool PakArchive::loadFromBytes(const uint8_t* bytes, size_t length) {
    // The entries are cleared first, so every failure below leaves the archive empty.
    entries.clear();
    if (length < 4)
        return false;
    int32_t count = readInt32(bytes);
    size_t position = 4;
    // A count larger than the remaining bytes could hold is rejected before reserve. For example,
    // a 24-byte buffer leaves 20 bytes, which is room for at most 4 records of 5 bytes.
    if (count < 0 || static_cast<size_t>(count) > (length - position) / kSmallestRecord) {
        return false;
    }
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        if (length - position < 1)
            break;
        // Read as a signed byte, a length of 128 or more becomes negative and is rejected.
        int8_t nameLength = static_cast<int8_t>(bytes[position++]);
        if (nameLength < 0 || length - position < size_t(nameLength) + 4)
            break;
        PakEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(bytes + position), size_t(nameLength));
        position += size_t(nameLength);
        int32_t size = readInt32(bytes + position);
        position += 4;
        if (size < 0 || length - position < size_t(size))
            break;
        // The buffer has one byte more than the entry needs, so an entry of size 0 still gets one.
        entry.bytes.reset(new uint8_t[size_t(size) + 1]);
        std::copy(bytes + position, bytes + position + size, entry.bytes.get());
        entry.size = size;
        position += size_t(size);
        entries.push_back(std::move(entry));
    }
    // Any break above leaves fewer entries than the count, and that becomes a failure.
    if (entries.size() != static_cast<size_t>(count)) {
        entries.clear();
        return false;
    }
    return true;
}

EntryData PakArchive::findEntry(std::string_view name) const {
    for (const PakEntry& entry : entries) {
        if (entry.name == name)
            return {entry.bytes.get(), entry.size};
    }
    return {};
}

PakEntry* PakArchive::entryNamed(std::string_view name) {
    for (PakEntry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

uint32_t PakArchive::acquireTexture(std::string_view entryName) {
    PakEntry* entry = entryNamed(entryName);
    if (entry == nullptr)
        return 0;
    // An entry that already has a texture only gains a use, with no second decode.
    if (entry->textureId != 0) {
        ++entry->textureUseCount;
        return entry->textureId;
    }
    SDL_Surface* surface = decodePicture(entry->bytes.get(), entry->size);
    // A failed decode returns 0 and takes no use.
    if (surface == nullptr)
        return 0;
    entry->textureId = uploadTexture(surface);
    SDL_FreeSurface(surface);
    ++entry->textureUseCount;
    return entry->textureId;
}

void PakArchive::makeTexturesAgain() {
    for (PakEntry& entry : entries) {
        if (entry.textureId == 0)
            continue;
        SDL_Surface* surface = decodePicture(entry.bytes.get(), entry.size);
        if (surface == nullptr)
            continue;  // it decoded once: the bytes are the same
        uploadTexture(surface, entry.textureId);
        SDL_FreeSurface(surface);
    }
}

void PakArchive::releaseTexture(uint32_t textureId) {
    if (textureId == 0)
        return;
    for (PakEntry& entry : entries) {
        if (entry.textureId != textureId)
            continue;
        // At the last release the id is reset, so the next acquire decodes the entry again; an id
        // that no entry holds is ignored.
        if (--entry.textureUseCount == 0) {
            GLuint name = textureId;
            glDeleteTextures(1, &name);
            entry.textureId = 0;
        }
        return;
    }
}
