#pragma once

#include "resources/named_cache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Textures the engine computes itself. A sub-mesh asks for one with a texture
// name whose second character is '#'; the whole name is then a spec such as
// "p#Plasma64x64,0,40,90" or "f#Fire32x64": two characters, the kind, the width,
// one separator character, the height and, for a plasma, three more
// separator-and-number pairs giving the red, green and blue tint (low 8 bits).
// A number is decimal digits, optionally after one '+' or '-'.

// Sizes outside this range are refused: 2 keeps the fire's extra spark away from
// a remainder by zero, 1024 keeps a hostile archive from asking for an absurd
// buffer.
constexpr int32_t kMinGeneratedSize = 2;
constexpr int32_t kMaxGeneratedSize = 1024;

enum class GeneratedKind { Plasma, Fire };

// What a spec string asks for.
struct GeneratedTextureSpec {
    GeneratedKind kind = GeneratedKind::Plasma;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t tint[3] = {};  // plasma only: added to red, green and blue
};

// Reads a spec. False, leaving `out` unspecified, for a spec that asks for
// nothing the generators can make: an unknown kind, a missing or non-numeric
// size or tint, a size outside [kMinGeneratedSize, kMaxGeneratedSize], or a
// fire width that is not a power of two. Text after the last number is not
// read. Needs no GL and allocates nothing.
bool parseGeneratedTextureSpec(const std::string& spec, GeneratedTextureSpec& out);

// Fills `pixels` (width x height, 4 bytes a pixel: red, green, blue, alpha;
// rows top to bottom) with the picture for time `timeMs`; `state` belongs to
// the generator.
using TextureGenerator = void (*)(uint32_t timeMs, int32_t width, int32_t height, uint8_t* pixels,
                                  void* state);
using StateFreer = void (*)(void* state);

// Plasma state: added to red, green and blue, modulo 256.
struct PlasmaTint {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Fire state. The heat buffers have heatRows = height + 3 rows: the visible
// picture first, then three rows where sparks are fed in.
struct FireState {
    uint8_t palette[256][4] = {};  // red, green, blue, alpha for each heat
    std::vector<uint8_t> heat;     // heatWidth x heatRows, the current step
    std::vector<uint8_t> nextHeat;
    int32_t heatWidth = 0;
    int32_t heatRows = 0;
};

// Interference bands that drift with time, transparent except for a thin
// contour band, with grid lines every 16 pixels and on the last row and column.
// The picture depends on the time alone. `state` is a PlasmaTint.
void generatePlasma(uint32_t timeMs, int32_t width, int32_t height, uint8_t* pixels, void* state);

// Cold (zero) heat buffers and the filled palette; width must be a power of two.
FireState* newFireState(int32_t width, int32_t height);
void fillFirePalette(uint8_t palette[256][4]);
// One fire step: feed sparks, spread the heat upwards into nextHeat, colour the
// pixels from it, swap the buffers. The time is not used; sparks come from rand().
void generateFire(uint32_t timeMs, int32_t width, int32_t height, uint8_t* pixels, void* state);
// The first two parts of a step, for callers that look at the heat alone.
void feedFireSparks(FireState& fire, int32_t width, int32_t height);
void spreadFireHeat(FireState& fire, int32_t width, int32_t height);

// One generated texture and its GL name.
struct ProceduralTexture {
    TextureGenerator generate = nullptr;
    void* state = nullptr;  // owned; freed with freeState
    StateFreer freeState = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t textureId = 0;
    std::vector<uint8_t> pixels;  // pixelBytes bytes, transparent black until the first update
    int32_t pixelBytes = 0;

    ProceduralTexture() = default;
    ProceduralTexture(const ProceduralTexture&) = delete;
    ProceduralTexture& operator=(const ProceduralTexture&) = delete;
    // Frees the state but not the GL texture, which may outlive the context.
    ~ProceduralTexture();

    // Runs the generator once and replaces the GL image with the result.
    void update(uint32_t timeMs);
};

// One texture per distinct spec, shared through use counts. Index i of the
// three lists describes one texture; lookups take the first exact match of the
// whole spec, its first two characters included.
struct ProceduralTextureCache {
    std::vector<std::unique_ptr<ProceduralTexture>> generators;  // in order of creation
    std::vector<std::string> specs;
    std::vector<int32_t> specUseCounts;

    // The GL texture for `spec`, made on first use; one reference. 0, taking
    // no reference and allocating nothing, for a spec that is refused.
    uint32_t acquire(const std::string& spec);
    // Drops one reference; the last deletes the texture and its generator. A
    // spec that is not cached changes nothing.
    void release(const std::string& spec);
    // Runs every generator for `timeMs` and re-uploads every texture.
    void updateAll(uint32_t timeMs);
    // Uploads every texture's last picture again under its own name, after
    // the window was opened anew.
    void makeTexturesAgain();

    // References held on a spec, 0 when it is not cached.
    int32_t useCount(std::string_view spec) const;

private:
    NamedCache<std::unique_ptr<ProceduralTexture>> cache();
};

// Globals of the generated textures.
extern ProceduralTextureCache proceduralTextures;  // every generated texture, for the whole process
