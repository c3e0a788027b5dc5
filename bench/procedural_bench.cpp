// Reports how long one step of each texture generator takes at a few sizes:
// the work the frame loop adds for every generated texture, before the upload.
// Needs no display:
//   build/bench/procedural_bench

#include "resources/procedural_texture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmUpSteps = 20;
constexpr int kMeasuredSteps = 200;

double medianMilliseconds(TextureGenerator generate, int32_t size, void* state) {
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    std::vector<double> milliseconds;
    for (int step = 0; step < kWarmUpSteps + kMeasuredSteps; ++step) {
        auto start = std::chrono::steady_clock::now();
        generate(uint32_t(step * 16), size, size, pixels.data(), state);
        auto end = std::chrono::steady_clock::now();
        if (step >= kWarmUpSteps)
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[milliseconds.size() / 2];
}

}  // namespace

int main() {
    std::printf("%-6s %12s %12s\n", "size", "plasma ms", "fire ms");
    for (int32_t size : {64, 128, 256, 512, 1024}) {
        PlasmaTint tint{0, 40, 90};
        FireState* fire = newFireState(size, size);
        double plasma = medianMilliseconds(generatePlasma, size, &tint);
        double fireMs = medianMilliseconds(generateFire, size, fire);
        delete fire;
        std::printf("%-6d %12.3f %12.3f\n", size, plasma, fireMs);
    }
    return 0;
}
