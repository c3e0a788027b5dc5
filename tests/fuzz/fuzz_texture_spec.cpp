// The generated-texture spec parser, and one step of the generator for what
// it accepts (at small sizes, to keep each run quick).

#include "resources/procedural_texture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Only specs of at most 4096 pixels run the generator: 32x64 (2048) runs, 64x128 (8192) is only
// parsed.
constexpr int32_t kLargestPixelsRun = 64 * 64;

void runOneStep(const GeneratedTextureSpec& spec) {
    // Four bytes a pixel, multiplied in size_t.
    std::vector<uint8_t> pixels(size_t(spec.width) * size_t(spec.height) * 4);
    if (spec.kind == GeneratedKind::Plasma) {
        PlasmaTint tint{spec.tint[0], spec.tint[1], spec.tint[2]};
        generatePlasma(12345, spec.width, spec.height, pixels.data(), &tint);
        return;
    }
    // Both fire steps share one state, so the second works from what the first left in it.
    FireState* fire = newFireState(spec.width, spec.height);
    generateFire(0, spec.width, spec.height, pixels.data(), fire);
    generateFire(16, spec.width, spec.height, pixels.data(), fire);
    delete fire;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    GeneratedTextureSpec spec;
    if (!parseGeneratedTextureSpec(text, spec))
        return 0;
    if (spec.width < kMinGeneratedSize || spec.width > kMaxGeneratedSize ||
        spec.height < kMinGeneratedSize || spec.height > kMaxGeneratedSize)
        std::abort();
    // Fire widths must be powers of two: width & (width - 1) is zero only then, e.g. 32 & 31 = 0
    // but 48 & 47 = 32.
    if (spec.kind == GeneratedKind::Fire && (spec.width & (spec.width - 1)) != 0)
        std::abort();
    if (spec.width * spec.height <= kLargestPixelsRun)
        runOneStep(spec);
    return 0;
}
