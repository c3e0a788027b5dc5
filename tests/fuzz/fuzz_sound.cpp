// Sound decoding as the game does it: an effect played from "sound.pak" is
// checked, loaded, converted to the device format and mixed.

#include "fuzz_support.h"

#include "audio/sound_mixer.h"
#include "game/progress_book.h"
#include "resources/resource_manager.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgressBook book;
    progressBook = &book;
    SoundMixer mixer;
    mixer.unavailable = false;  // no device: the callback is run by hand below
    openArchiveInMemory("sound.pak", "fuzz.wav", data, size);
    mixer.play("fuzz.wav", false);
    const MixChannel& slot = mixChannels[0];
    if (slot.position > slot.length)
        std::abort();
    // Mixes until the sound has played out, reading every converted byte.
    std::vector<Uint8> stream(2048);
    for (int calls = 0; slot.position != slot.length; ++calls) {
        if (calls > 1 << 20)
            std::abort();
        mixCallback(nullptr, stream.data(), int(stream.size()));
    }
    mixer.close();
    while (!resourceManager.archiveNames.empty())
        resourceManager.releaseArchive(resourceManager.archiveNames.front());
    progressBook = nullptr;
    return 0;
}
