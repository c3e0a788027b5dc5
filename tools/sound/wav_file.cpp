/*
 * Turns stereo float buffers into 16-bit PCM WAV bytes: toPcm16 scales and clamps each sample,
 * left and right are interleaved, and pcmWav wraps them with the synth's sample rate.
 */
#include "sound/wav_file.h"

#include <cmath>
#include <vector>

// A sample of 1.0 gives 32767 and -1.0 gives -32767; anything beyond is clamped.
int16_t toPcm16(float sample) {
    double scaled = std::lround(double(sample) * 32767.0);
    if (scaled > 32767)
        return 32767;
    if (scaled < -32768)
        return -32768;
    return int16_t(scaled);
}

Bytes encodeWav(const StereoBuffer& buffer) {
    std::vector<int16_t> interleaved;
    interleaved.reserve(buffer.frames() * 2);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        interleaved.push_back(toPcm16(buffer.left[i]));
        interleaved.push_back(toPcm16(buffer.right[i]));
    }
    return pcmWav(kSampleRate, 2, 16, interleaved);
}
