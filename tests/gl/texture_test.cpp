/*
 * Checks how the resource manager shares GL textures made from archive entries: one texture per
 * entry, counted on the entry, with each acquisition also holding a reference on its archive. The
 * Textures fixture writes a.pak, which holds an 8 x 8 picture and an entry of repeated bytes that
 * does not decode, and b.pak, which holds the same picture under the same name. TearDown then
 * checks that each test left a.pak with no users. entry() looks at an archive's entry slot, so
 * tests can see the per-entry counts and texture names.
 */
#include "resources/texture.h"
#include "resources/resource_manager.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

class Textures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeFile("a.pak", writePak({{"pic", solidPng(8, 8, 1, 2, 3)}, {"junk", Bytes(64, 0x33)}}));
        writeFile("b.pak", writePak({{"pic", solidPng(8, 8, 1, 2, 3)}}));
    }
    void TearDown() override {
        EXPECT_EQ(resourceManager.useCount("a.pak"), 0);
        EngineTest::TearDown();
    }
    // The archive is released at once, so the returned entry stays in place only while something
    // else keeps the archive open; tests that look after their last texture release hold the
    // archive themselves. Throws when the name is absent.
    PakEntry& entry(const char* archive, const char* name) {
        PakArchive* pak = resourceManager.acquireArchive(archive);
        resourceManager.releaseArchive(archive);
        for (PakEntry& e : pak->entries) {
            if (e.name == name)
                return e;
        }
        throw std::runtime_error("no entry");
    }
};

TEST_F(Textures, OneEntryIsSharedAndDeletedWithItsLastUser) {
    uint32_t first = resourceManager.acquireTexture("a.pak", "pic");
    uint32_t second = resourceManager.acquireTexture("a.pak", "pic");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, second);
    // Each acquisition counts once on the archive as well as on the entry, so both counts read 2.
    EXPECT_EQ(resourceManager.useCount("a.pak"), 2);
    EXPECT_EQ(entry("a.pak", "pic").textureUseCount, 2);

    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, first);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);

    resourceManager.releaseTexture("a.pak", first);
    // The first release only lowers the counts; the texture lives on for the second user.
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(resourceManager.useCount("a.pak"), 1);
    resourceManager.acquireArchive("a.pak");  // keep the archive open to look at the slot
    resourceManager.releaseTexture("a.pak", second);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(entry("a.pak", "pic").textureId, 0u);
    resourceManager.releaseArchive("a.pak");
}

TEST_F(Textures, SameNameInTwoArchivesIsTwoTextures) {
    uint32_t a = resourceManager.acquireTexture("a.pak", "pic");
    uint32_t b = resourceManager.acquireTexture("b.pak", "pic");
    // Entries are kept per archive, so the same name gives two separate textures.
    EXPECT_NE(a, b);
    resourceManager.releaseTexture("a.pak", a);
    resourceManager.releaseTexture("b.pak", b);
    EXPECT_EQ(resourceManager.useCount("b.pak"), 0);
}

TEST_F(Textures, FailuresReturnZeroAndKeepOnlyTheArchiveReference) {
    // The undecodable entry and the absent name each return 0, yet each leaves one reference on
    // a.pak: 2 after both calls.
    EXPECT_EQ(resourceManager.acquireTexture("a.pak", "junk"), 0u);
    EXPECT_EQ(resourceManager.acquireTexture("a.pak", "missing"), 0u);
    EXPECT_EQ(resourceManager.useCount("a.pak"), 2);
    EXPECT_EQ(entry("a.pak", "junk").textureUseCount, 0);
    uint32_t picture = resourceManager.acquireTexture("a.pak", "pic");
    // Releasing name 0 drops an archive reference and touches no entry. The count on a.pak goes 2,
    // 3 after "pic", then 2 and 1 after the two releases of 0, and 0 after "pic" is released.
    resourceManager.releaseTexture("a.pak", 0);
    EXPECT_EQ(entry("a.pak", "pic").textureUseCount, 1) << "name 0 touches no entry";
    resourceManager.releaseTexture("a.pak", 0);
    resourceManager.releaseTexture("a.pak", picture);
}

TEST_F(Textures, ReacquiringAfterDeletionDecodesAgain) {
    uint32_t first = resourceManager.acquireTexture("a.pak", "pic");
    // Holding the archive keeps the entry's cleared slot alive through the release, so the next
    // acquisition finds the same entry with no texture.
    resourceManager.acquireArchive("a.pak");
    resourceManager.releaseTexture("a.pak", first);
    EXPECT_FALSE(glIsTexture(first));
    // The entry's texture was deleted, so this decodes the picture again and returns a valid name.
    uint32_t again = resourceManager.acquireTexture("a.pak", "pic");
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(glIsTexture(again));
    resourceManager.releaseTexture("a.pak", again);
    resourceManager.releaseArchive("a.pak");
}

}  // namespace

namespace {

// On a low screen the large art is held smaller; small pictures never are.
TEST_F(Textures, LargePicturesShrinkByTheScreensScaleAndSmallOnesKeepTheirSize) {
    writeFile("big.pak", writePak({{"wide", solidPng(kLargePictureSide, 6, 10, 20, 30)},
                                   {"pic", solidPng(kLargePictureSide - 1, 6, 1, 2, 3)}}));
    // The global scale is saved and put back before the textures are released; a failed EXPECT
    // does not return early, so the scale is always restored.
    const double screenScale = largePictureScale;
    largePictureScale = 0.5;
    auto widthOf = [](uint32_t texture) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    };
    uint32_t wide = resourceManager.acquireTexture("big.pak", "wide");
    uint32_t small = resourceManager.acquireTexture("big.pak", "pic");
    // At scale 0.5 a picture of kLargePictureSide pixels is held at half its width, while one
    // pixel less keeps its full width.
    EXPECT_EQ(widthOf(wide), kLargePictureSide / 2);
    EXPECT_EQ(widthOf(small), kLargePictureSide - 1);
    largePictureScale = screenScale;
    resourceManager.releaseTexture("big.pak", wide);
    resourceManager.releaseTexture("big.pak", small);
}

}  // namespace
