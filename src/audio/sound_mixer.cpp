#include "audio/sound_mixer.h"

#include "game/progress_book.h"
#include "resources/byte_reader.h"
#include "resources/named_cache.h"
#include "resources/resource_manager.h"

#include <cstring>

SoundMixer* soundMixer = nullptr;
MixChannel mixChannels[SoundMixer::kSlots];

namespace {

constexpr int kFrequency = 22050;
constexpr int kChannels = 2;
constexpr Uint16 kSamplesPerCallback = 512;
constexpr uint16_t kPcmFormatTag = 1;
// Rates the audio conversion handles in a few steps; a rate far from the
// device's would make SDL 1.2 chain more conversion steps than it has room for.
constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 48000;

uint16_t readUint16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// A "fmt " chunk body: plain PCM, one or two channels of 8 or 16 bits.
bool isPlayablePcmFormat(const uint8_t* format, int64_t size) {
    if (size < 16)
        return false;
    uint16_t channels = readUint16(format + 2);
    auto rate = uint32_t(readInt32(format + 4));
    uint16_t bits = readUint16(format + 14);
    return readUint16(format) == kPcmFormatTag && (channels == 1 || channels == 2) &&
           (bits == 8 || bits == 16) && rate >= kLowestRate && rate <= kHighestRate;
}

bool isFree(const MixChannel& slot) {
    return slot.position == slot.length && !slot.looping;
}

bool mayPlay(bool looping) {
    bool soundOn = progressBook != nullptr && progressBook->soundOn;
    bool musicOn = progressBook != nullptr && progressBook->musicOn;
    return soundOn || (looping && musicOn);
}

// Decodes PCM WAV bytes and converts them to the device format; false (and
// nothing allocated) when the bytes do not decode or cannot be converted.
bool convertWav(EntryData entry, SDL_AudioCVT& out) {
    if (!isPcmWav(entry.data, entry.size))
        return false;
    SDL_AudioSpec spec;
    Uint8* wavBytes = nullptr;
    Uint32 wavLength = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(entry.data, entry.size), 1, &spec, &wavBytes,
                       &wavLength) == nullptr) {
        return false;
    }
    bool ok = SDL_BuildAudioCVT(&out, spec.format, spec.channels, spec.freq, AUDIO_S16LSB,
                                kChannels, kFrequency) >= 0;
    if (ok) {
        out.buf = static_cast<Uint8*>(SDL_malloc(size_t(wavLength) * size_t(out.len_mult)));
        ok = out.buf != nullptr;
    }
    if (ok) {
        std::memcpy(out.buf, wavBytes, wavLength);
        out.len = int(wavLength);
        ok = SDL_ConvertAudio(&out) == 0;
        if (!ok)
            SDL_free(out.buf);
    }
    SDL_FreeWAV(wavBytes);
    return ok;
}

}  // namespace

bool isPcmWav(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < 12)
        return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    // Chunks are walked as SDL's loader walks them (no padding after odd
    // sizes), and every chunk it would allocate must lie inside the bytes.
    int64_t position = 12;
    bool formatSeen = false;
    while (position + 8 <= size) {
        const uint8_t* chunk = bytes + position;
        int64_t chunkSize = uint32_t(readInt32(chunk + 4));
        if (chunkSize > size - position - 8)
            return false;
        if (!formatSeen) {
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (!isPlayablePcmFormat(chunk + 8, chunkSize))
                    return false;
                formatSeen = true;
            } else if (std::memcmp(chunk, "fact", 4) != 0 && std::memcmp(chunk, "LIST", 4) != 0) {
                return false;  // SDL reads nothing but these before the format
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return chunkSize >= 4;
        }
        position += 8 + chunkSize;
    }
    return false;
}

void SoundMixer::open() {
    unavailable = false;
    SDL_AudioSpec wanted = {};
    wanted.freq = kFrequency;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = kChannels;
    wanted.samples = kSamplesPerCallback;
    wanted.callback = mixCallback;
    wanted.userdata = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || SDL_OpenAudio(&wanted, nullptr) < 0) {
        unavailable = true;
        return;
    }
    SDL_PauseAudio(0);
}

const SDL_AudioCVT* SoundMixer::decoded(const char* entryName, bool looping) {
    int index = firstIndexOf(decodedNames, entryName);
    if (index >= 0)
        return &decodedSounds[size_t(index)];
    // The converted sounds live until exit. They are copies: the music's
    // archive, which holds nothing else, is given back at once rather than
    // kept as a second copy of the track; the effects' archive stays open for
    // the effects not yet played.
    const char* archive = looping ? "music.pak" : "sound.pak";
    EntryData entry = resourceManager.acquireEntry(archive, entryName);
    SDL_AudioCVT converted = {};
    bool convertedOk = convertWav(entry, converted);
    if (looping)
        resourceManager.releaseArchive(archive);
    if (!convertedOk)
        return nullptr;
    decodedNames.emplace_back(entryName);
    decodedSounds.push_back(converted);
    return &decodedSounds.back();
}

void SoundMixer::play(const char* entryName, bool looping) {
    if (unavailable || !mayPlay(looping))
        return;
    MixChannel* slot = nullptr;
    for (MixChannel& candidate : mixChannels) {
        if (isFree(candidate)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr)
        return;
    const SDL_AudioCVT* sound = decoded(entryName, looping);
    if (sound == nullptr)
        return;
    SDL_LockAudio();
    slot->samples = sound->buf;
    slot->length = uint32_t(sound->len_cvt);
    slot->position = 0;
    slot->looping = looping;
    SDL_UnlockAudio();
}

void SoundMixer::close() {
    if (!unavailable)
        SDL_CloseAudio();
    for (MixChannel& slot : mixChannels)
        slot = MixChannel();
    for (SDL_AudioCVT& sound : decodedSounds)
        SDL_free(sound.buf);
    decodedSounds.clear();
    decodedNames.clear();
    unavailable = true;
}

void mixCallback(void*, Uint8* stream, int byteCount) {
    bool musicOn = progressBook != nullptr && progressBook->musicOn;
    for (MixChannel& slot : mixChannels) {
        if (slot.looping) {
            if (slot.position == slot.length)
                slot.position = 0;
            if (!musicOn) {
                slot.looping = false;
                slot.position = slot.length;
            }
        }
        uint32_t amount = slot.length - slot.position;
        if (amount > uint32_t(byteCount))
            amount = uint32_t(byteCount);
        if (amount == 0)
            continue;
        SDL_MixAudio(stream, slot.samples + slot.position, amount,
                     slot.looping ? SoundMixer::kMusicVolume : SoundMixer::kEffectVolume);
        slot.position += amount;
    }
}
