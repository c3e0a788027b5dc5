/*
 * Tests the sound mixer without a device. play() decodes a WAV from an archive through
 * resourceManager, caches one device-format buffer per name and claims a slot in the shared
 * mixChannels array. mixCallback adds the busy slots into a silent 16-bit stereo buffer, with the
 * global progressBook's sound and music switches deciding what may play. The fixture writes
 * generated archives into a temporary folder, then frees every archive and the book pointer in
 * TearDown so that no test sees another's data. Separate tests check the header filter isPcmWav
 * and a real device run through SDL's disk driver.
 */
#include "audio/sound_mixer.h"
#include "game/progress_book.h"
#include "resources/resource_manager.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Being larger than the 1200-byte music track, one callback runs a whole loop, which the looping
// test relies on.
constexpr int kCallbackBytes = 2048;  // 512 stereo 16-bit frames

// `index` counts interleaved samples, not frames, so in a stereo stream index 0 is the left
// channel and index 1 the right channel of the first frame.
int16_t sampleAt(const std::vector<Uint8>& stream, size_t index) {
    // Reads little-endian; the cast makes values above 32767 negative. For example, bytes 0xA0 and
    // 0x0F give 4000.
    return int16_t(stream[2 * index] | stream[2 * index + 1] << 8);
}

// The mixer without a device: play() fills the slots and the tests run the
// audio callback by hand on silent buffers, as the audio thread would.
class Mixer : public ::testing::Test {
protected:
    // The archives must exist before any play(), because play() finds sounds by archive entry
    // name.
    void SetUp() override {
        writeFile("sound.pak", writePak({{"click.wav", pcmWav(22050, 2, 16, tone(1000, 4000))},
                                         {"low.wav", pcmWav(11025, 1, 8, lowTone(100))},
                                         {"adpcm.wav", adpcmHeader()},
                                         {"junk.wav", Bytes(200, 7)}}));
        writeFile("music.pak", writePak({{"music.wav", pcmWav(22050, 2, 16, tone(600, 8000))}}));
        // play() and the callback read the switches through this pointer, so tests change `book_`
        // to gate effects and music.
        progressBook = &book_;
        // Without this, play() claims no slot, as the unavailable-device test shows.
        mixer_.unavailable = false;
    }
    void TearDown() override {
        mixer_.close();
        progressBook = nullptr;
        // The loop ends only when releaseArchive has dropped every name, so an archive held twice
        // is released twice.
        while (!resourceManager.archiveNames.empty()) {
            resourceManager.releaseArchive(resourceManager.archiveNames.front());
        }
    }

    // A constant value makes sums predictable: five clicks at 4000 mix to 20000.
    static std::vector<int16_t> tone(size_t samples, int16_t value) {
        return std::vector<int16_t>(samples, value);
    }
    static std::vector<int16_t> lowTone(size_t samples) {
        return std::vector<int16_t>(samples, 200);  // unsigned 8-bit: +72 around 128
    }
    static Bytes adpcmHeader() {
        // Apart from the format tag, the file is valid PCM, so its refusal can only come from the
        // format.
        Bytes wav = pcmWav(22050, 1, 16, tone(100, 5));
        wav[20] = 2;  // format tag: Microsoft ADPCM
        return wav;
    }

    std::vector<Uint8> mix() {
        // Zeroed first, because the callback adds into the buffer rather than overwriting it.
        std::vector<Uint8> stream(kCallbackBytes, 0);
        mixCallback(nullptr, stream.data(), kCallbackBytes);
        return stream;
    }
    // A looping slot counts as busy even when it has reached its end, since it restarts.
    int busySlots() const {
        return int(
            std::count_if(std::begin(mixChannels), std::end(mixChannels),
                          [](const MixChannel& s) { return s.position != s.length || s.looping; }));
    }

    InTempFolder folder_;
    ProgressBook book_;
    SoundMixer mixer_;
};

// With music off, all five slots go to effects.
TEST_F(Mixer, FiveSlotsAndTheSixthIsDropped) {
    book_.musicOn = false;
    for (int i = 0; i < 6; ++i)
        mixer_.play("click.wav", false);
    EXPECT_EQ(busySlots(), 5);
    EXPECT_EQ(mixer_.decodedNames.size(), 1u) << "one cached buffer for every play";
    // Every slot points at the same cached samples instead of a copy per play.
    EXPECT_EQ(mixChannels[0].samples, mixChannels[4].samples);
    std::vector<Uint8> stream = mix();
    // 5 × 4000 = 20000 stays below 32767, so the sum shows each effect added at full volume.
    EXPECT_EQ(sampleAt(stream, 0), 5 * 4000);
}

// Music takes the first slot, four clicks fill the rest, and the fifth click is dropped.
TEST_F(Mixer, MusicTakesASlotAndPlaysAtItsOwnVolume) {
    mixer_.play("music.wav", true);
    for (int i = 0; i < 5; ++i)
        mixer_.play("click.wav", false);
    EXPECT_EQ(busySlots(), 5) << "with music on only four effects fit";
    EXPECT_TRUE(mixChannels[0].looping);

    // Ending the effects leaves only the music in the mix.
    for (MixChannel& slot : mixChannels) {
        if (!slot.looping)
            slot.position = slot.length;  // effects done
    }
    // The music is scaled by 38 out of 128: 8000 × 38 / 128 = 2375.
    EXPECT_EQ(sampleAt(mix(), 0), 8000 * 38 / 128);
    // The track is held once, converted: its archive is closed again.
    EXPECT_EQ(resourceManager.useCount("music.pak"), 0);
    // The effects' archive stays held once while its sounds are cached.
    EXPECT_EQ(resourceManager.useCount("sound.pak"), 1);
}

TEST_F(Mixer, MusicLoopsAndStopsWhenSwitchedOff) {
    mixer_.play("music.wav", true);
    const MixChannel& music = mixChannels[0];
    uint32_t length = music.length;  // 600 interleaved 16-bit samples, already in device format
    ASSERT_EQ(length, 600u * 2);
    // The callback reaches the end of the 1200 bytes within its 2048.
    mix();
    EXPECT_EQ(music.position, length) << "a loop ends inside one buffer";
    // Playback starts again from position 0, so the first sample carries the tone.
    std::vector<Uint8> restarted = mix();
    EXPECT_NE(sampleAt(restarted, 0), 0) << "and restarts at the next callback";

    // Switching music off takes effect at the next callback: nothing is mixed and the slot is
    // freed.
    book_.musicOn = false;
    std::vector<Uint8> stopped = mix();
    EXPECT_EQ(sampleAt(stopped, 0), 0);
    EXPECT_EQ(busySlots(), 0);
}

TEST_F(Mixer, SwitchesGateEffectsAndMusicApart) {
    book_.soundOn = false;
    mixer_.play("click.wav", false);
    EXPECT_EQ(busySlots(), 0) << "effects are silent while sound is off";
    // Music is gated by musicOn alone, so it still plays with sound off.
    mixer_.play("music.wav", true);
    EXPECT_EQ(busySlots(), 1) << "music plays with only music on";

    book_.soundOn = true;
    book_.musicOn = false;
    mixer_.close();
    // Reset after close(), as in SetUp, so the next play is not refused.
    mixer_.unavailable = false;
    mixer_.play("music.wav", true);
    // play() does not check musicOn for a looping sound; the callback does.
    EXPECT_EQ(busySlots(), 1) << "a looping play takes a slot while sound is on";
    EXPECT_EQ(sampleAt(mix(), 0), 0) << "the next callback frees it without mixing";
    EXPECT_EQ(busySlots(), 0);
}

TEST_F(Mixer, OtherFormatsAreConvertedToTheDeviceFormat) {
    mixer_.play("low.wav", false);
    // 11025 Hz mono 8-bit to 22050 Hz stereo 16-bit: eight bytes for each one.
    EXPECT_EQ(mixChannels[0].length, 100u * 8);
    // 200 lies above the unsigned 8-bit midpoint of 128, so the converted sample is positive.
    EXPECT_GT(sampleAt(mix(), 0), 0);
}

// The three inputs are a missing entry, an ADPCM format and bytes with no WAV header.
TEST_F(Mixer, SoundsThatDoNotDecodePlayNothingAndCacheNothing) {
    for (const char* name : {"missing.wav", "adpcm.wav", "junk.wav"})
        mixer_.play(name, false);
    EXPECT_EQ(busySlots(), 0);
    EXPECT_TRUE(mixer_.decodedNames.empty());
    // A null buffer of length zero is refused rather than read.
    EXPECT_FALSE(isPcmWav(nullptr, 0));
}

// Only WAV files that SDL reads as plain PCM the mixer can convert reach
// SDL's loader, and no chunk may claim more bytes than there are.
TEST(PcmWavCheck, AcceptsPlainPcmAndRefusesWhatTheLoaderWouldMishandle) {
    // Writes `value` little-endian at byte `at`.
    auto put32 = [](Bytes& wav, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            wav[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    // Inserts the chunk at byte 12, just after the RIFF and WAVE header, so it comes before "fmt
    // ".
    auto withChunkBeforeFormat = [](const char* id, Bytes body) {
        Bytes wav = pcmWav(22050, 2, 16, std::vector<int16_t>(8, 1));
        Bytes chunk(id, id + 4);
        appendInt32(chunk, int32_t(body.size()));
        chunk.insert(chunk.end(), body.begin(), body.end());
        wav.insert(wav.begin() + 12, chunk.begin(), chunk.end());
        return wav;
    };
    Bytes good = pcmWav(22050, 2, 16, std::vector<int16_t>(8, 1));
    struct Case {
        const char* what;
        Bytes wav;
        bool accepted;
    };
    // Rates from 8000 to 48000 inclusive are accepted. "no data" keeps only the 12-byte header and
    // the 24-byte format chunk, and "cut in the data" leaves the data chunk one byte short of its
    // declared size.
    std::vector<Case> cases = {
        {"stereo 16-bit", good, true},
        {"mono 8-bit at 8000 Hz", pcmWav(8000, 1, 8, std::vector<int16_t>(8, 1)), true},
        {"48000 Hz", pcmWav(48000, 2, 16, std::vector<int16_t>(8, 1)), true},
        {"an odd LIST chunk first, unpadded", withChunkBeforeFormat("LIST", Bytes(3, 0)), true},
        {"another chunk before the format", withChunkBeforeFormat("junk", Bytes(4, 0)), false},
        {"7999 Hz", pcmWav(7999, 2, 16, std::vector<int16_t>(8, 1)), false},
        {"48001 Hz", pcmWav(48001, 2, 16, std::vector<int16_t>(8, 1)), false},
        {"24-bit", pcmWav(22050, 1, 24, {}), false},
        {"no data", Bytes(good.begin(), good.begin() + 36), false},
        {"cut in the data", Bytes(good.begin(), good.end() - 1), false},
    };
    // Changes one field of `good`: four bytes little-endian when `width` is 4, otherwise one byte.
    auto mutated = [&](const char* what, size_t at, uint32_t value, int width) {
        Bytes wav = good;
        if (width == 4)
            put32(wav, at, value);
        else
            wav[at] = uint8_t(value);
        cases.push_back({what, wav, false});
    };
    // Offsets are those of the 44-byte header: 16 format size, 20 format tag, 22 channels, 24
    // rate, 34 bits, 40 data size.
    mutated("ADPCM", 20, 2, 1);
    mutated("no channels", 22, 0, 1);
    mutated("three channels", 22, 3, 1);
    mutated("a rate of 0", 24, 0, 4);
    mutated("a rate of 1", 24, 1, 4);
    mutated("12-bit", 34, 12, 1);
    // 14 is less than the 16 bytes of a PCM format block.
    mutated("a format chunk shorter than a format", 16, 14, 4);
    // Sizes near 2^32 check that a huge size is refused and does not wrap an offset.
    mutated("a format chunk past the end", 16, 0xfffffff0u, 4);
    mutated("a data chunk past the end", 40, 0xfffffff0u, 4);
    mutated("an empty data chunk", 40, 0, 4);
    for (const Case& c : cases)
        EXPECT_EQ(isPcmWav(c.wav.data(), int32_t(c.wav.size())), c.accepted) << c.what;
}

// Even music claims no slot while the device is unavailable.
TEST_F(Mixer, UnavailableDeviceKeepsTheGameSilent) {
    mixer_.unavailable = true;
    mixer_.play("click.wav", false);
    mixer_.play("music.wav", true);
    EXPECT_EQ(busySlots(), 0);
}

// End to end through SDL's disk audio driver, which writes what the device
// would play into a file.
TEST(MixerDevice, MixedSamplesReachTheDevice) {
    InTempFolder folder;
    std::string output = folder.path() + "/device.raw";
    // The environment is set before open(), so SDL selects the disk driver when the audio starts.
    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", output);
    setEnvironment("SDL_DISKAUDIODELAY", "1");
    writeFile("sound.pak",
              writePak({{"click.wav", pcmWav(22050, 2, 16, std::vector<int16_t>(44100, 3000))}}));
    ProgressBook book;
    // The book is local, so the pointer is cleared before the book goes out of scope.
    progressBook = &book;
    SoundMixer mixer;
    mixer.open();
    ASSERT_FALSE(mixer.unavailable);
    mixer.play("click.wav", false);
    // Polls until 16384 bytes have been written or 10 seconds have passed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::file_size(output) < 16384 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mixer.close();
    // Cleared before the function returns, because `book` is destroyed at its end.
    progressBook = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The mixer keeps its archive for good; give it back, or a later test of
    // this process would find this stand-in under the name "sound.pak".
    while (resourceManager.useCount("sound.pak") > 0)
        resourceManager.releaseArchive("sound.pak");

    std::ifstream file(output, std::ios::binary);
    std::vector<Uint8> written((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GE(written.size(), 16384u);
    // SDL 1.2 writes the samples unchanged; SDL 1.2 over SDL 2 converts them
    // through floating point on the way, which may move them by a step or
    // two in a thousand.
    int loud = 0;
    // Scans sample indexes, not bytes; the bound stops one sample before the last.
    for (size_t i = 0; i + 1 < written.size() / 2; ++i)
        loud += std::abs(sampleAt(written, i) - 3000) <= 10;
    // 4096 is half of the 8192 samples in the first 16384 bytes, and the click is long enough to
    // cover all of them.
    EXPECT_GT(loud, 4096) << "the effect's samples were played";
}

}  // namespace
