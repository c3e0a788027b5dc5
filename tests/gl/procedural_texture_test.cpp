/*
 * Tests the cache that turns texture spec strings into generated GL textures. A spec is acquired
 * by its whole name, shared with a use count, and its GL texture is deleted on the last release. A
 * texture stays all-zero until `updateAll` draws the generator's output for a given time, and the
 * game loop calls that each frame with `frameTime`. Model parsing sends `#` specs to this cache
 * and ordinary picture names to the archive. Every test must release all it acquires, since
 * `TearDown` checks that the cache ends empty.
 */
#include "resources/procedural_texture.h"
#include "app/game_loop.h"
#include "app/ticks.h"
#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

// After each test the generator list, the spec table and the use counts must all be empty, so a
// test that forgets a release fails here rather than leaking into the next one.
class GeneratedTextures : public EngineTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(proceduralTextures.generators.empty());
        EXPECT_TRUE(proceduralTextures.specs.empty());
        EXPECT_TRUE(proceduralTextures.specUseCounts.empty());
        EngineTest::TearDown();
    }
};

struct Size {
    GLint width = 0, height = 0;
};

// Leaves the texture bound to `GL_TEXTURE_2D`, which `readBack` relies on; it reports level 0
// only.
Size sizeOf(uint32_t texture) {
    Size size;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    return size;
}

// Pack alignment 1 keeps rows tightly packed, so a 32x16 texture fills exactly 32*16*4 = 2048
// bytes with no row padding.
Pixels readBack(uint32_t texture) {
    Size size = sizeOf(texture);
    Pixels pixels(size_t(size.width * size.height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Runs the plasma generator directly into a buffer, giving the picture the cache should show for
// the same time and tint.
Pixels plasmaAt(uint32_t timeMs, int32_t width, int32_t height, PlasmaTint tint) {
    Pixels pixels(size_t(width * height * 4));
    generatePlasma(timeMs, width, height, pixels.data(), &tint);
    return pixels;
}

// Two acquires give one texture and a count of 2. The first release keeps the texture alive, and
// the second deletes it.
TEST_F(GeneratedTextures, OneSpecIsSharedAndDeletedWithItsLastUser) {
    const std::string spec = "p#Plasma64x32,0,0,0";
    uint32_t first = proceduralTextures.acquire(spec);
    uint32_t second = proceduralTextures.acquire(spec);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(proceduralTextures.useCount(spec), 2);
    EXPECT_EQ(proceduralTextures.generators.size(), 1u);
    EXPECT_EQ(sizeOf(first).width, 64);
    EXPECT_EQ(sizeOf(first).height, 32);

    proceduralTextures.release(spec);
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(proceduralTextures.useCount(spec), 1);
    proceduralTextures.release(spec);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(proceduralTextures.useCount(spec), 0);
    proceduralTextures.release(spec);  // no longer cached: nothing happens
}

// The names differ only before the `#`, yet they get separate textures and counts, and releasing
// one leaves the other alive.
TEST_F(GeneratedTextures, TheWholeNameIsTheKey) {
    uint32_t a = proceduralTextures.acquire("a#Fire8x8");
    uint32_t b = proceduralTextures.acquire("b#Fire8x8");
    EXPECT_NE(a, b);
    EXPECT_EQ(proceduralTextures.useCount("a#Fire8x8"), 1);
    EXPECT_EQ(proceduralTextures.useCount("b#Fire8x8"), 1);
    proceduralTextures.release("a#Fire8x8");
    EXPECT_TRUE(glIsTexture(b));
    proceduralTextures.release("b#Fire8x8");
}

// Seeding `rand` with the same value before the cache update and before the reference run makes
// both fires draw the same random numbers. The twin state is advanced at the same times, so its
// output must match byte for byte.
TEST_F(GeneratedTextures, TransparentUntilTheFirstUpdateThenTheGeneratorsPicture) {
    const std::string plasma = "p#Plasma32x16,10,20,30";
    const std::string fire = "f#Fire16x8";
    uint32_t plasmaTexture = proceduralTextures.acquire(plasma);
    uint32_t fireTexture = proceduralTextures.acquire(fire);
    EXPECT_EQ(readBack(plasmaTexture), Pixels(32 * 16 * 4, 0));
    EXPECT_EQ(readBack(fireTexture), Pixels(16 * 8 * 4, 0));

    FireState* fireTwin = newFireState(16, 8);
    Pixels fireExpected(16 * 8 * 4);
    for (uint32_t time : {5000u, 5016u, 9999u}) {
        std::srand(time);
        proceduralTextures.updateAll(time);
        std::srand(time);
        generateFire(time, 16, 8, fireExpected.data(), fireTwin);
        EXPECT_EQ(readBack(plasmaTexture), plasmaAt(time, 32, 16, {10, 20, 30})) << time;
        EXPECT_EQ(readBack(fireTexture), fireExpected) << time;
    }
    delete fireTwin;
    proceduralTextures.release(plasma);
    proceduralTextures.release(fire);
}

// `generators[0]` is the only generator while just one spec is held. After 50 updates its heat is
// no longer all zero, but a fresh acquire after full release must start with zeroed heat buffers.
TEST_F(GeneratedTextures, AFireMadeAgainStartsCold) {
    const std::string spec = "f#Fire32x32";
    proceduralTextures.acquire(spec);
    for (uint32_t time = 0; time < 50; ++time)
        proceduralTextures.updateAll(time);
    const auto* fire = static_cast<const FireState*>(proceduralTextures.generators[0]->state);
    EXPECT_NE(fire->heat, std::vector<uint8_t>(fire->heat.size(), 0)) << "the fire has caught";
    proceduralTextures.release(spec);

    proceduralTextures.acquire(spec);
    fire = static_cast<const FireState*>(proceduralTextures.generators[0]->state);
    EXPECT_EQ(fire->heat, std::vector<uint8_t>(fire->heat.size(), 0));
    EXPECT_EQ(fire->nextHeat, std::vector<uint8_t>(fire->nextHeat.size(), 0));
    proceduralTextures.release(spec);
}

// A count of 2 is the held model entry plus the `#pic` picture. The spec's own archive entry is
// never loaded, and the refused Smoke spec stays generated with texture 0.
TEST_F(GeneratedTextures, SubMeshesTakeSpecsFromTheCacheAndPicturesFromTheArchive) {
    const std::string spec = "P#Plasma16x16,0,0,0";
    // The archive has a picture under the spec's name too: it is never used.
    writeFile("m.pak", writePak({
                           {spec, solidPng(8, 8, 1, 2, 3)},
                           {"#pic", solidPng(8, 8, 1, 2, 3)},
                           {"model", writeModel({rectangleMesh(0, 0, 1, 1, 0, spec),
                                                 rectangleMesh(0, 0, 1, 1, 0, spec),
                                                 rectangleMesh(0, 0, 1, 1, 0, "#pic"),
                                                 rectangleMesh(0, 0, 1, 1, 0, "P#Smoke8x8")})},
                       }));
    EntryData entry = resourceManager.acquireEntry("m.pak", "model");
    std::vector<SubMesh*> meshes;
    ASSERT_EQ(parseModel(entry, "m.pak", meshes), 4);
    EXPECT_EQ(resourceManager.useCount("m.pak"), 2) << "the model and the one picture";

    for (SubMesh* generated : {meshes[0], meshes[1]}) {
        EXPECT_TRUE(generated->generated);
        EXPECT_EQ(generated->textureKey, spec);
        EXPECT_EQ(sizeOf(generated->drawn.textureId).width, 16);
    }
    EXPECT_EQ(meshes[0]->drawn.textureId, meshes[1]->drawn.textureId);
    EXPECT_EQ(proceduralTextures.useCount(spec), 2);

    EXPECT_FALSE(meshes[2]->generated) << "'#' first is an ordinary picture name";
    EXPECT_EQ(meshes[2]->textureKey, "m.pak");
    EXPECT_EQ(sizeOf(meshes[2]->drawn.textureId).width, 8);

    EXPECT_TRUE(meshes[3]->generated) << "a refused spec is not looked up in the archive";
    EXPECT_EQ(meshes[3]->drawn.textureId, 0u);

    uint32_t shared = meshes[0]->drawn.textureId;
    // The shared texture survives the release of `meshes[0]`, since its count drops from 2 to 1,
    // and is deleted with `meshes[1]`.
    for (SubMesh* mesh : meshes) {
        mesh->releaseTexture();
        EXPECT_EQ(bool(glIsTexture(shared)), mesh == meshes[0])
            << "alive until its second user lets go";
        delete mesh;
    }
    // The remaining use is the model entry acquired above, which the next line releases.
    EXPECT_EQ(resourceManager.useCount("m.pak"), 1);
    resourceManager.releaseArchive("m.pak");
}

// `ManualClock` fixes the frame time at 70000, so one frame must show exactly the plasma for
// 70000. After advancing 400 ms, the picture must follow the new `frameTime`.
TEST_F(GeneratedTextures, EachFrameShowsThePictureForItsFrameTime) {
    const std::string spec = "p#Plasma32x32,0,0,0";
    uint32_t texture = proceduralTextures.acquire(spec);
    ManualClock::now = 70000;
    runFrames(1);
    EXPECT_EQ(frameTime, 70000u);
    EXPECT_EQ(readBack(texture), plasmaAt(70000, 32, 32, {}));
    ManualClock::advance(400);
    runFrames(1);
    EXPECT_EQ(readBack(texture), plasmaAt(frameTime, 32, 32, {}));
    EXPECT_NE(readBack(texture), plasmaAt(70000, 32, 32, {}));
    proceduralTextures.release(spec);
}

}  // namespace
