/*
 * Tests for procedural textures: parsing of spec strings, the plasma generator, the fire palette
 * and the fire simulation. Refused specs are also fed to the shared proceduralTextures cache,
 * which must return texture 0, leave its spec and generator maps empty and allocate nothing.
 * Plasma pixels are checked against a reference formula rebuilt in double precision. Fire tests
 * build a FireState with newFireState and seed std::rand so that the spark positions can be
 * predicted. The fire tests then check the heat grid, the palette lookup and the fact that fire
 * output depends on its history rather than on the time passed in.
 */
#include "resources/procedural_texture.h"
#include "support/allocation_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- Spec strings ----

struct ValidSpec {
    // Expected parse results for one spec string; tints are plain ints so wrapped values compare
    // numerically.
    std::string spec;
    GeneratedKind kind;
    int32_t width, height;
    int red, green, blue;
};

TEST(GeneratedTextureSpecs, ValidSpecsAreReadLeftToRight) {
    // The cases show what the grammar accepts: any first character, leading zeros, a plus sign, a
    // single separator of any non-digit between numbers, trailing text that is ignored, and fire
    // specs whose tints are read as zero.
    const ValidSpec cases[] = {
        {"p#Plasma64x64,0,0,0", GeneratedKind::Plasma, 64, 64, 0, 0, 0},
        {"x#Plasma2x1024 1 2 3", GeneratedKind::Plasma, 2, 1024, 1, 2, 3},
        {"p#Plasma0064x32;10;20;30", GeneratedKind::Plasma, 64, 32, 10, 20, 30},
        // Tints keep their low 8 bits, negative ones in two's complement.
        {"p#Plasma8x8,300,256,-1", GeneratedKind::Plasma, 8, 8, 44, 0, 255},
        {"p#Plasma8x8,99999999999999999999,+7,-256", GeneratedKind::Plasma, 8, 8, 255, 7, 0},
        {"p#Plasma8x8,1,2,3 and text the grammar never reads", GeneratedKind::Plasma, 8, 8, 1, 2,
         3},
        {"f#Fire32x64", GeneratedKind::Fire, 32, 64, 0, 0, 0},
        {"##Fire2.2", GeneratedKind::Fire, 2, 2, 0, 0, 0},
        {"f#Fire1024x1024,9,9,9", GeneratedKind::Fire, 1024, 1024, 0, 0, 0},
        {"f#Fire16x+16", GeneratedKind::Fire, 16, 16, 0, 0, 0},
    };
    for (const ValidSpec& c : cases) {
        GeneratedTextureSpec out;
        ASSERT_TRUE(parseGeneratedTextureSpec(c.spec, out)) << c.spec;
        EXPECT_EQ(out.kind, c.kind) << c.spec;
        EXPECT_EQ(out.width, c.width) << c.spec;
        EXPECT_EQ(out.height, c.height) << c.spec;
        EXPECT_EQ(out.tint[0], c.red) << c.spec;
        EXPECT_EQ(out.tint[1], c.green) << c.spec;
        EXPECT_EQ(out.tint[2], c.blue) << c.spec;
    }
}

// Every spec here must fail to parse and must also leave the cache untouched.
TEST(GeneratedTextureSpecs, RefusedSpecsMakeNoTextureAndAllocateNothing) {
    const std::vector<std::string> refused = {
        "",
        "p",
        "p#",
        "p#Plasma",                       // the kind never ends
        "p#Fire",                         //
        "p#Smoke64x64",                   // unknown kinds
        "p#plasma64x64,0,0,0",            //
        "p#Plasma-64x64,0,0,0",           //
        "#Plasma64x64,0,0,0",             // the kind starts at the third character
        "f#Fire64",                       // missing height
        "f#Fire64x",                      //
        "f#Fire64xx64",                   // non-numeric height
        "f#Fire64x-",                     //
        "f#Fire64x1",                     // sizes below 2
        "f#Fire64x0",                     //
        "p#Plasma1x64,0,0,0",             //
        "f#Fire64x-64",                   //
        "f#Fire2048x64",                  // sizes above 1024
        "p#Plasma64x1025,0,0,0",          //
        "f#Fire99999999999999999999x64",  //
        "f#Fire64x4294967360",            // 2^32 + 64
        "f#Fire48x64",                    // fire widths that are not powers of two
        "f#Fire3x4",                      //
        "p#Plasma64x64",                  // missing tints
        "p#Plasma64x64,1,2",              //
        "p#Plasma64x64,1,2,",             //
        "p#Plasma64x64,1,,3",             //
        "p#Plasma64x64,-,0,0",            //
        std::string("f#Fire\0"
                    "64x64",
                    12)  // a zero byte is part of the kind
    };
    for (const std::string& spec : refused) {
        GeneratedTextureSpec out;
        EXPECT_FALSE(parseGeneratedTextureSpec(spec, out)) << spec;
        // The probe is reset just before acquire, so any allocation it records comes from the
        // refused acquire alone.
        resetLargestAllocation();
        uint32_t texture = proceduralTextures.acquire(spec);
        size_t allocated = largestAllocation();
        EXPECT_EQ(texture, 0u) << spec;
        EXPECT_EQ(allocated, 0u) << spec;
        EXPECT_TRUE(proceduralTextures.specs.empty()) << spec;
        EXPECT_TRUE(proceduralTextures.generators.empty()) << spec;
        // Releasing a spec that was never cached must be harmless, so it is called here after the
        // emptiness checks.
        proceduralTextures.release(spec);  // not cached: nothing happens
    }
}

// ---- Plasma ----

using Pixels = std::vector<uint8_t>;

Pixels plasma(uint32_t timeMs, int32_t width, int32_t height, PlasmaTint tint = {}) {
    // 0xab in every byte shows up if the generator leaves any component unwritten.
    Pixels pixels(size_t(width * height * 4), 0xab);
    generatePlasma(timeMs, width, height, pixels.data(), &tint);
    return pixels;
}

const uint8_t* pixelAt(const Pixels& pixels, int32_t width, int32_t x, int32_t y) {
    // The offset is computed in size_t so large dimensions cannot overflow int.
    return pixels.data() + 4 * (size_t(y) * size_t(width) + size_t(x));
}

// The band value v of the plasma at (x, y), straight from its wave formula.
int32_t plasmaBand(uint32_t timeMs, int32_t width, int32_t height, int32_t x, int32_t y) {
    // Six sines, each between -1 and 1, sum to s in [-6, 6], so v = 128 + 21 * s stays within 2 to
    // 254, which the formula test asserts.
    double kx = 6.28 / width, ky = 6.28 / height, t = timeMs;
    double s = std::sin(x * kx - 0.00012 * t) + std::sin(2 * kx * x - 0.00024 * t) +
               std::sin(4 * kx * x - 0.0048 * t) + std::sin(y * ky - 0.00012 * t) +
               std::sin(2 * ky * y - 0.00024 * t) + std::sin(4 * ky * y - 0.0048 * t);
    // The cast truncates toward zero, which the generator is expected to match exactly.
    return static_cast<int32_t>(128 + 21 * s);
}

// 4000000000 exceeds the int32 range, so it checks that time is handled as unsigned.
const uint32_t kTimes[] = {0, 1, 777, 123456, 4000000000u};

struct GridCase {
    int32_t width, height;
    std::set<int32_t> columns, rows;
};

// Grid pixels have green 127 and alpha 255. Off the grid, alpha is 255 only in the band where red
// is 1 to 6. A 40 x 24 texture has grid columns 0, 16, 32 and 39 and grid rows 0, 16 and 23.
TEST(PlasmaGenerator, GridLinesEverySixteenPixelsAndOnTheLastRowAndColumn) {
    const GridCase cases[] = {
        {64, 64, {0, 16, 32, 48, 63}, {0, 16, 32, 48, 63}},
        {40, 24, {0, 16, 32, 39}, {0, 16, 23}},
        {2, 2, {0, 1}, {0, 1}},
    };
    for (const GridCase& c : cases) {
        for (uint32_t time : kTimes) {
            Pixels pixels = plasma(time, c.width, c.height);
            for (int32_t y = 0; y < c.height; ++y) {
                for (int32_t x = 0; x < c.width; ++x) {
                    const uint8_t* p = pixelAt(pixels, c.width, x, y);
                    bool grid = c.columns.count(x) != 0 || c.rows.count(y) != 0;
                    // With no tint, red = green = blue = d away from the grid.
                    EXPECT_EQ(p[1], grid ? 127 : p[0]) << x << "," << y << " t=" << time;
                    EXPECT_EQ(p[2], p[0]);
                    bool band = p[0] >= 1 && p[0] <= 6;  // v from 121 to 126
                    EXPECT_EQ(p[3], grid || band ? 255 : 0) << x << "," << y << " t=" << time;
                }
            }
        }
    }
}

TEST(PlasmaGenerator, FollowsTheWaveFormula) {
    for (uint32_t time : kTimes) {
        Pixels pixels = plasma(time, 48, 20);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                int32_t v = plasmaBand(time, 48, 20, x, y);
                ASSERT_GE(v, 2);
                ASSERT_LE(v, 254);
                // Red is v - 120 wrapped to a byte, so v = 2 gives 138 and v = 254 gives 134.
                EXPECT_EQ(pixelAt(pixels, 48, x, y)[0], uint8_t(v - 120))
                    << x << "," << y << " t=" << time;
            }
        }
    }
    // The centre of a 64 x 64 plasma at time 0: every wave at 0, v = 128, d = 8.
    EXPECT_EQ(pixelAt(plasma(0, 64, 64), 64, 0, 0)[0], 8);
}

TEST(PlasmaGenerator, TintsAreAddedModulo256) {
    const PlasmaTint tints[] = {{250, 250, 250}, {1, 2, 3}, {255, 0, 128}};
    for (uint32_t time : kTimes) {
        Pixels plain = plasma(time, 64, 40);
        for (const PlasmaTint& tint : tints) {
            Pixels tinted = plasma(time, 64, 40, tint);
            for (size_t i = 0; i < plain.size(); i += 4) {
                int32_t x = int32_t(i / 4 % 64), y = int32_t(i / 4 / 64);
                // The grid rule for 64 x 40 written out: multiples of 16 plus the last column 63
                // and the last row 39.
                bool grid = x % 16 == 0 || y % 16 == 0 || x == 63 || y == 39;
                // Tints add to red and blue with byte wraparound. Green is tinted too, except on
                // the grid, where it stays 127. Alpha ignores the tint.
                EXPECT_EQ(tinted[i], uint8_t(plain[i] + tint.red)) << i;
                uint8_t green = grid ? 127 : uint8_t(plain[i + 1] + tint.green);
                EXPECT_EQ(tinted[i + 1], green) << i;
                EXPECT_EQ(tinted[i + 2], uint8_t(plain[i + 2] + tint.blue)) << i;
                EXPECT_EQ(tinted[i + 3], plain[i + 3]) << i;
            }
        }
    }
    // v = 128 at the corner at time 0: 250 + 8 wraps to 2; green is the grid's.
    Pixels wrapped = plasma(0, 64, 64, {250, 250, 250});
    EXPECT_EQ(wrapped[0], 2);
    EXPECT_EQ(wrapped[1], 127);
    EXPECT_EQ(wrapped[2], 2);
}

TEST(PlasmaGenerator, DependsOnTheTimeAlone) {
    // The same time must reproduce identical pixels, and 400 ms later the picture must have moved.
    Pixels first = plasma(5000, 32, 32);
    Pixels later = plasma(5400, 32, 32);
    EXPECT_NE(first, later);
    EXPECT_EQ(plasma(5000, 32, 32), first);
}

// ---- Fire ----

struct PaletteCase {
    int index;
    uint8_t rgba[4];
};

TEST(FirePalette, FiveTruncatedGradients) {
    // Hand-worked entries: segment starts, middles, last entries (the end
    // colour itself is never reached) and falling components, which truncate
    // toward zero.
    const PaletteCase cases[] = {
        {0, {0, 0, 0, 100}},         {32, {127, 25, 18, 177}},    {63, {251, 50, 35, 252}},
        {64, {255, 51, 36, 255}},    {80, {255, 120, 43, 255}},   {96, {255, 189, 51, 255}},
        {127, {255, 235, 51, 255}},  {128, {255, 237, 51, 255}},  {129, {253, 235, 53, 255}},
        {195, {103, 103, 186, 255}}, {196, {100, 100, 189, 255}}, {254, {252, 228, 54, 255}},
    };
    // Zero-filled first, so any entry the filler skipped would read as all zeros.
    uint8_t palette[256][4] = {};
    fillFirePalette(palette);
    for (const PaletteCase& c : cases) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(palette[c.index][k], c.rgba[k]) << "entry " << c.index << " component " << k;
    }
}

// Owns the one state made through make and deletes it after each test; other states must be
// deleted by the test itself.
class FireTest : public ::testing::Test {
protected:
    FireState* make(int32_t width, int32_t height) {
        fire_ = newFireState(width, height);
        return fire_;
    }
    void TearDown() override { delete fire_; }
    FireState* fire_ = nullptr;
};

TEST_F(FireTest, StartsColdWithThreeSparkRows) {
    FireState& fire = *make(32, 16);
    EXPECT_EQ(fire.heatWidth, 32);
    // Three spark rows sit below the 16 visible rows: 16 + 3 = 19.
    EXPECT_EQ(fire.heatRows, 19);
    EXPECT_EQ(fire.heat, std::vector<uint8_t>(32 * 19, 0));
    EXPECT_EQ(fire.nextHeat, std::vector<uint8_t>(32 * 19, 0));
}

TEST_F(FireTest, SparksTakeRandomNumbersInOrder) {
    const int32_t width = 16, height = 8;
    FireState& fire = *make(width, height);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::fill(fire.heat.begin(), fire.heat.end(), 0);
        std::vector<uint8_t> expected = fire.heat;
        std::srand(seed);
        // The expected order of rand calls: a spark count masked to 0 to 15 (width 16); for each
        // spark, a column, a row in the three spark rows and a value; then one more cell in
        // visible rows height / 2 to height - 1.
        int sparks = std::rand() & (width - 1);
        for (int i = 0; i < sparks; ++i) {
            int column = std::rand() % width;
            int row = height + std::rand() % 3;
            expected[size_t(row * width + column)] = uint8_t(std::rand());
        }
        int column = std::rand() % width;
        int row = height / 2 + std::rand() % (height / 2);
        expected[size_t(row * width + column)] = uint8_t(std::rand());
        // The next rand value after the sequence; matching it later proves feedFireSparks draws
        // exactly this many numbers.
        int after = std::rand();

        std::srand(seed);
        feedFireSparks(fire, width, height);
        EXPECT_EQ(fire.heat, expected) << "seed " << seed;
        EXPECT_EQ(std::rand(), after) << "seed " << seed;
    }
    // Sparks write only to heat, never to nextHeat.
    EXPECT_EQ(fire.nextHeat, std::vector<uint8_t>(fire.nextHeat.size(), 0));
}

TEST_F(FireTest, HeatSpreadsUpFromTheEightCellsAroundAndBelow) {
    FireState& fire = *make(4, 2);
    fire.heat = {
        0,   200, 0,   0,    // row 0: (0,1) is left out of its own sum
        8,   8,   8,   8,    // row 1
        16,  16,  16,  16,   // spark rows
        255, 255, 255, 255,  //
        3,   3,   3,   3,    //
    };
    // 77 marks cells the spread leaves alone: edge columns are written as 0, and spark rows keep
    // 77.
    std::fill(fire.nextHeat.begin(), fire.nextHeat.end(), 77);
    // Each inner cell sums its two neighbours in the same row and three cells in each of the next
    // two rows, divides by 8 and subtracts 1.
    spreadFireHeat(fire, 4, 2);
    const std::vector<uint8_t> expected = {
        0,  8,   33,  0,   // (0+0+24+48)/8-1, (200+0+24+48)/8-1
        0,  102, 102, 0,   // (16+48+765)/8-1
        77, 77,  77,  77,  // spark rows are not written
        77, 77,  77,  77,  //
        77, 77,  77,  77,  //
    };
    EXPECT_EQ(fire.nextHeat, expected);

    // Heat that rounds down to zero stays zero instead of wrapping.
    fire.heat = {0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    spreadFireHeat(fire, 4, 2);
    EXPECT_EQ(fire.nextHeat[1], 0);
    EXPECT_EQ(fire.nextHeat[2], 0);
}

TEST_F(FireTest, EdgesAreEntryZeroAndTheHottestPixelIsEntry254) {
    const int32_t width = 32, height = 24;
    FireState& fire = *make(width, height);
    std::fill(fire.heat.begin(), fire.heat.end(), 255);
    // All-255 heat gives 8 * 255 / 8 - 1 = 254 in every inner cell, hence entry 254.
    Pixels pixels(size_t(width * height * 4), 0xab);
    std::srand(11);
    generateFire(0, width, height, pixels.data(), &fire);
    // Sparks land in the lower half and below; the rows above their reach
    // spread nothing but full heat.
    for (int32_t y = 0; y < height / 2 - 2; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            bool edge = x == 0 || x == width - 1;
            const uint8_t* expected = fire.palette[edge ? 0 : 254];
            EXPECT_TRUE(std::equal(expected, expected + 4, pixelAt(pixels, width, x, y)))
                << x << "," << y;
        }
    }
    // Many steps later the edges are still black and no heat has reached 255.
    for (int step = 0; step < 300; ++step) {
        generateFire(0, width, height, pixels.data(), &fire);
        for (int32_t y = 0; y < height; ++y) {
            // After generateFire, heat holds the newly spread rows.
            const uint8_t* rowHeat = fire.heat.data() + size_t(y * width);  // swapped in
            ASSERT_EQ(rowHeat[0], 0);
            ASSERT_EQ(rowHeat[width - 1], 0);
            // Subtracting 1 after averaging keeps visible heat at 254 or below even when the spark
            // rows hold 255.
            ASSERT_LE(*std::max_element(rowHeat, rowHeat + width), 254) << "step " << step;
        }
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_NE(pixels[i + 3], 0) << "only entry 255 is fully transparent";
    }
}

TEST_F(FireTest, DependsOnItsHistoryNotOnTheTime) {
    FireState& fire = *make(16, 16);
    // Two states given the same seeds and different times must stay identical, which shows the
    // time argument is ignored.
    FireState* other = newFireState(16, 16);
    Pixels a(16 * 16 * 4), b(16 * 16 * 4);
    for (uint32_t step = 0; step < 40; ++step) {
        std::srand(step);
        generateFire(step, 16, 16, a.data(), &fire);
        std::srand(step);
        generateFire(step * 1000 + 5, 16, 16, b.data(), other);
        ASSERT_EQ(a, b) << "step " << step;
    }
    bool caught = false;
    for (size_t i = 0; i < a.size(); i += 4)
        caught = caught || a[i] != 0;
    EXPECT_TRUE(caught) << "some pixel is brighter than entry 0";
    delete other;
}

}  // namespace
