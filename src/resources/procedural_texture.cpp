#include "resources/procedural_texture.h"

#include "resources/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

ProceduralTextureCache proceduralTextures;

namespace {

// ---- Spec strings ----

// The name's first two characters (any character, then '#') are not part of
// what the spec asks for.
constexpr size_t kKindStart = 2;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal integer as the spec uses it: its value, saturated just past the
// largest size so that no run of digits can overflow, and its exact low 8 bits
// (two's complement), which is all a tint keeps.
struct SpecNumber {
    int32_t value = 0;
    uint8_t low8 = 0;
};

bool readNumber(const std::string& spec, size_t& pos, SpecNumber& out) {
    bool negative = false;
    if (pos < spec.size() && (spec[pos] == '-' || spec[pos] == '+')) {
        negative = spec[pos] == '-';
        ++pos;
    }
    if (pos >= spec.size() || !isDigit(spec[pos]))
        return false;
    int32_t magnitude = 0;
    uint8_t low8 = 0;
    for (; pos < spec.size() && isDigit(spec[pos]); ++pos) {
        int32_t digit = spec[pos] - '0';
        magnitude = std::min(magnitude * 10 + digit, kMaxGeneratedSize + 1);
        low8 = uint8_t(low8 * 10 + digit);
    }
    out.value = negative ? -magnitude : magnitude;
    out.low8 = negative ? uint8_t(-low8) : low8;
    return true;
}

// One separator character of any kind; false at the end of the spec.
bool skipSeparator(const std::string& spec, size_t& pos) {
    if (pos >= spec.size())
        return false;
    ++pos;
    return true;
}

bool isAllowedSize(int32_t size) {
    return size >= kMinGeneratedSize && size <= kMaxGeneratedSize;
}

// The kind runs up to the first digit; false when there is none or the kind is
// not one we can make. Leaves `pos` on the digit.
bool readKind(const std::string& spec, size_t& pos, GeneratedKind& out) {
    size_t digit = pos;
    while (digit < spec.size() && !isDigit(spec[digit]))
        ++digit;
    if (digit >= spec.size())
        return false;
    std::string_view kind(spec.data() + pos, digit - pos);
    pos = digit;
    if (kind == "Plasma") {
        out = GeneratedKind::Plasma;
        return true;
    }
    if (kind == "Fire") {
        out = GeneratedKind::Fire;
        return true;
    }
    return false;
}

bool readTints(const std::string& spec, size_t& pos, uint8_t tint[3]) {
    for (int i = 0; i < 3; ++i) {
        SpecNumber number;
        if (!skipSeparator(spec, pos) || !readNumber(spec, pos, number))
            return false;
        tint[i] = number.low8;
    }
    return true;
}

// ---- Plasma ----

constexpr int32_t kGridSpacing = 16;
constexpr uint8_t kGridGreen = 127;

// The three waves along one axis at position p; k = 6.28 / size.
double waves(int32_t p, double k, double t) {
    return std::sin(p * k - 0.00012 * t) + std::sin(2 * k * p - 0.00024 * t) +
           std::sin(4 * k * p - 0.0048 * t);
}

void plasmaPixel(double s, bool onGrid, const PlasmaTint& tint, uint8_t* pixel) {
    auto v = static_cast<int32_t>(128 + 21 * s);
    auto d = static_cast<uint8_t>(v - 120);
    pixel[0] = uint8_t(tint.red + d);
    pixel[1] = onGrid ? kGridGreen : uint8_t(tint.green + d);
    pixel[2] = uint8_t(tint.blue + d);
    pixel[3] = onGrid || (v >= 121 && v <= 126) ? 255 : 0;
}

bool onGridLine(int32_t position, int32_t size) {
    return position % kGridSpacing == 0 || position == size - 1;
}

void freePlasma(void* state) {
    delete static_cast<PlasmaTint*>(state);
}

// ---- Fire ----

struct PaletteSegment {
    int first;  // inclusive
    int end;    // exclusive
    uint8_t from[4];
    uint8_t to[4];
};

// Entry 255 is in no segment: visible heat never exceeds 254.
constexpr PaletteSegment kFireSegments[] = {
    {0, 64, {0, 0, 0, 100}, {255, 51, 36, 255}},
    {64, 96, {255, 51, 36, 255}, {255, 189, 51, 255}},
    {96, 128, {255, 189, 51, 255}, {255, 237, 51, 255}},
    {128, 196, {255, 237, 51, 255}, {100, 100, 189, 255}},
    {196, 255, {100, 100, 189, 255}, {255, 231, 51, 255}},
};

void freeFire(void* state) {
    delete static_cast<FireState*>(state);
}

// ---- The cache ----

std::unique_ptr<ProceduralTexture> makeTexture(const GeneratedTextureSpec& spec) {
    auto texture = std::make_unique<ProceduralTexture>();
    if (spec.kind == GeneratedKind::Plasma) {
        texture->state = new PlasmaTint{spec.tint[0], spec.tint[1], spec.tint[2]};
        texture->generate = generatePlasma;
        texture->freeState = freePlasma;
    } else {
        texture->state = newFireState(spec.width, spec.height);
        texture->generate = generateFire;
        texture->freeState = freeFire;
    }
    texture->width = spec.width;
    texture->height = spec.height;
    texture->pixelBytes = spec.width * spec.height * 4;
    texture->pixels.assign(size_t(texture->pixelBytes), 0);
    return texture;
}

}  // namespace

bool parseGeneratedTextureSpec(const std::string& spec, GeneratedTextureSpec& out) {
    size_t pos = kKindStart;
    SpecNumber width, height;
    if (!readKind(spec, pos, out.kind) || !readNumber(spec, pos, width) ||
        !skipSeparator(spec, pos) || !readNumber(spec, pos, height))
        return false;
    if (!isAllowedSize(width.value) || !isAllowedSize(height.value))
        return false;
    // The fire picks its spark count by masking with width - 1.
    if (out.kind == GeneratedKind::Fire && (width.value & (width.value - 1)) != 0)
        return false;
    out.width = width.value;
    out.height = height.value;
    out.tint[0] = out.tint[1] = out.tint[2] = 0;
    return out.kind == GeneratedKind::Fire || readTints(spec, pos, out.tint);
}

void generatePlasma(uint32_t timeMs, int32_t width, int32_t height, uint8_t* pixels, void* state) {
    // The column waves are the same on every row: work them out once.
    double columnWaves[kMaxGeneratedSize];
    if (width < 1 || width > kMaxGeneratedSize || height < 1)
        return;
    const auto& tint = *static_cast<const PlasmaTint*>(state);
    const double kx = 6.28 / width;
    const double ky = 6.28 / height;
    const double t = timeMs;
    for (int32_t x = 0; x < width; ++x)
        columnWaves[x] = waves(x, kx, t);
    for (int32_t y = 0; y < height; ++y) {
        // Added one at a time, in the same order as the column waves' sum, so
        // that a band's edge falls on the same pixel as the full formula puts it.
        double y1 = std::sin(y * ky - 0.00012 * t);
        double y2 = std::sin(2 * ky * y - 0.00024 * t);
        double y3 = std::sin(4 * ky * y - 0.0048 * t);
        bool gridRow = onGridLine(y, height);
        uint8_t* row = pixels + size_t(y) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            double s = columnWaves[x] + y1 + y2 + y3;
            plasmaPixel(s, gridRow || onGridLine(x, width), tint, row + 4 * x);
        }
    }
}

void fillFirePalette(uint8_t palette[256][4]) {
    for (const PaletteSegment& segment : kFireSegments) {
        int span = segment.end - segment.first;
        for (int i = segment.first; i < segment.end; ++i) {
            for (int c = 0; c < 4; ++c) {
                int from = segment.from[c];
                int to = segment.to[c];
                palette[i][c] = uint8_t(from + (to - from) * (i - segment.first) / span);
            }
        }
    }
}

FireState* newFireState(int32_t width, int32_t height) {
    auto* fire = new FireState;
    fillFirePalette(fire->palette);
    fire->heatWidth = width;
    fire->heatRows = height + 3;
    fire->heat.assign(size_t(width) * size_t(fire->heatRows), 0);
    fire->nextHeat.assign(fire->heat.size(), 0);
    return fire;
}

void feedFireSparks(FireState& fire, int32_t width, int32_t height) {
    auto cell = [&](int32_t row, int32_t column) -> uint8_t& {
        return fire.heat[size_t(row) * size_t(width) + size_t(column)];
    };
    // The mask assumes a power-of-two width, which the spec parser insists on.
    int32_t sparks = std::rand() & (width - 1);
    for (int32_t i = 0; i < sparks; ++i) {
        int32_t column = std::rand() % width;
        int32_t row = height + std::rand() % 3;
        cell(row, column) = uint8_t(std::rand());
    }
    // One spark inside the lower half of the picture keeps the flames ragged.
    int32_t column = std::rand() % width;
    int32_t row = height / 2 + std::rand() % (height / 2);
    cell(row, column) = uint8_t(std::rand());
}

void spreadFireHeat(FireState& fire, int32_t width, int32_t height) {
    const size_t w = size_t(width);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* here = fire.heat.data() + size_t(r) * w;
        const uint8_t* below = here + w;
        const uint8_t* twoBelow = below + w;
        uint8_t* out = fire.nextHeat.data() + size_t(r) * w;
        out[0] = 0;
        out[w - 1] = 0;
        for (size_t c = 1; c + 1 < w; ++c) {
            int sum = here[c - 1] + here[c + 1] + below[c - 1] + below[c] + below[c + 1] +
                      twoBelow[c - 1] + twoBelow[c] + twoBelow[c + 1];
            int cooled = sum / 8;
            out[c] = uint8_t(cooled > 0 ? cooled - 1 : 0);
        }
    }
}

void generateFire(uint32_t, int32_t width, int32_t height, uint8_t* pixels, void* state) {
    auto& fire = *static_cast<FireState*>(state);
    feedFireSparks(fire, width, height);
    spreadFireHeat(fire, width, height);
    size_t visible = size_t(width) * size_t(height);
    for (size_t i = 0; i < visible; ++i)
        std::memcpy(pixels + 4 * i, fire.palette[fire.nextHeat[i]], 4);
    std::swap(fire.heat, fire.nextHeat);
}

ProceduralTexture::~ProceduralTexture() {
    if (freeState != nullptr)
        freeState(state);
}

void ProceduralTexture::update(uint32_t timeMs) {
    generate(timeMs, width, height, pixels.data(), state);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());
}

NamedCache<std::unique_ptr<ProceduralTexture>> ProceduralTextureCache::cache() {
    return {generators, specs, specUseCounts};
}

uint32_t ProceduralTextureCache::acquire(const std::string& spec) {
    if (std::unique_ptr<ProceduralTexture>* cached = cache().use(spec))
        return (*cached)->textureId;
    GeneratedTextureSpec parsed;
    if (!parseGeneratedTextureSpec(spec, parsed))
        return 0;
    std::unique_ptr<ProceduralTexture> texture = makeTexture(parsed);
    texture->textureId = uploadPixels(texture->width, texture->height, texture->pixels.data());
    return cache().add(spec, std::move(texture))->textureId;
}

void ProceduralTextureCache::release(const std::string& spec) {
    std::unique_ptr<ProceduralTexture> last;
    if (!cache().dropUse(spec, last))
        return;
    GLuint name = last->textureId;
    glDeleteTextures(1, &name);
}

void ProceduralTextureCache::updateAll(uint32_t timeMs) {
    for (const std::unique_ptr<ProceduralTexture>& texture : generators)
        texture->update(timeMs);
}

void ProceduralTextureCache::makeTexturesAgain() {
    for (const std::unique_ptr<ProceduralTexture>& texture : generators)
        uploadPixels(texture->width, texture->height, texture->pixels.data(), texture->textureId);
}

int32_t ProceduralTextureCache::useCount(std::string_view spec) const {
    return useCountOf(specs, specUseCounts, spec);
}
