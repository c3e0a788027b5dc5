/*
 * Tests parseModel and SceneNode against model entries packed into a temporary archive, m.pak, by
 * following the resource manager's use count of that archive. Each parsed sub-mesh holds one
 * archive reference on top of the one acquireEntry takes, so parsing n sub-meshes raises the count
 * to 1 + n. freeAll and releaseArchive must bring the count back down, and the fixture's TearDown
 * checks after every test that no archive is left open.
 */
#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"
#include "scene/scene_node.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Texture names that are not entries of the archive: no GL texture is made,
// so these tests need no window.
std::vector<MeshSpec> twoMeshes() {
    // The first mesh sets transparency, a specular value and shininess, and the second sets alpha
    // testing, so each flag can be told apart after parsing.
    MeshSpec first = rectangleMesh(0, 0, 1, 1, 0, "no_such_picture");
    first.material.transparent = true;
    first.material.specular[0] = 0.5f;
    first.material.shininess = 12;
    MeshSpec second = rectangleMesh(2, 2, 3, 3, 0, "other");
    second.material.alphaTest = true;
    return {first, second};
}

// Copies bytes instead of dereferencing, so a float array read in place from entry bytes can be
// read whatever its alignment. The index counts floats, so index 3 reads bytes 12 to 15.
float floatAt(const float* array, size_t index) {
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(array) + 4 * index, 4);
    return value;
}

// releaseTexture and delete together give back each mesh's archive reference, which leaves only
// the reference the entry itself holds.
void freeAll(std::vector<SubMesh*>& meshes) {
    for (SubMesh* mesh : meshes) {
        mesh->releaseTexture();
        delete mesh;
    }
    meshes.clear();
}

// Parses entry `key` of m.pak and returns how many sub-meshes it gave,
// checking that each holds one archive reference.
int32_t parseEntry(const char* key) {
    EntryData entry = resourceManager.acquireEntry("m.pak", key);
    std::vector<SubMesh*> meshes;
    int32_t count = parseModel(entry, "m.pak", meshes);
    // One reference from acquireEntry plus one per sub-mesh, so two sub-meshes give 3.
    EXPECT_EQ(resourceManager.useCount("m.pak"), 1 + count) << key;
    freeAll(meshes);
    resourceManager.releaseArchive("m.pak");
    return count;
}

class ModelEntries : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(resourceManager.archives.empty()); }
    InTempFolder folder_;
};

TEST_F(ModelEntries, ParsesEveryFieldInPlace) {
    std::vector<MeshSpec> specs = twoMeshes();
    writeFile("m.pak", writePak({{"model", writeModel(specs)}}));
    EntryData entry = resourceManager.acquireEntry("m.pak", "model");
    std::vector<SubMesh*> meshes;
    ASSERT_EQ(parseModel(entry, "m.pak", meshes), 2);
    EXPECT_EQ(resourceManager.useCount("m.pak"), 3);

    for (size_t m = 0; m < 2; ++m) {
        const SubMesh& mesh = *meshes[m];
        const MeshSpec& spec = specs[m];
        EXPECT_STREQ(mesh.textureName, spec.textureName.c_str());
        EXPECT_EQ(mesh.textureKey, "m.pak");
        EXPECT_EQ(mesh.drawn.textureId, 0u);
        EXPECT_FALSE(mesh.drawn.tinted);
        ASSERT_EQ(mesh.drawn.triangleCount, 2);
        const auto* first = reinterpret_cast<const uint8_t*>(mesh.drawn.positions);
        // The positions must point into the entry's own bytes rather than into a copy.
        EXPECT_TRUE(first > entry.data && first < entry.data + entry.size) << "used in place";
        // 18 floats are two triangles of three vertices, each with x, y and z. Texture coordinates
        // have 12 floats, two per vertex.
        for (size_t i = 0; i < 18; ++i) {
            EXPECT_EQ(floatAt(mesh.drawn.positions, i), spec.positions[i]);
            EXPECT_EQ(floatAt(mesh.drawn.normals, i), spec.normals[i]);
        }
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(floatAt(mesh.drawn.texCoords, i), spec.texCoords[i]);
    }
    EXPECT_TRUE(meshes[0]->drawn.material.transparent);
    EXPECT_FALSE(meshes[0]->drawn.material.alphaTest);
    EXPECT_EQ(meshes[0]->drawn.material.specular[0], 0.5f);
    EXPECT_EQ(meshes[0]->drawn.material.shininess, 12);
    EXPECT_TRUE(meshes[1]->drawn.material.alphaTest);

    freeAll(meshes);
    EXPECT_EQ(resourceManager.useCount("m.pak"), 1);
    resourceManager.releaseArchive("m.pak");
}

TEST_F(ModelEntries, ShortEntriesYieldOnlyWholeSubMeshes) {
    Bytes whole = writeModel(twoMeshes());
    Bytes oneMesh = writeModel({twoMeshes()[0]});
    size_t firstEnd = oneMesh.size();  // the first record ends at the same offset
    std::vector<PakWriterEntry> entries;
    for (size_t length = 0; length <= whole.size(); ++length) {
        entries.push_back({"cut" + std::to_string(length),
                           Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length))});
    }
    writeFile("m.pak", writePak(entries));
    for (size_t length = 0; length <= whole.size(); ++length) {
        // A cut shorter than firstEnd must give 0 sub-meshes, a cut of at least firstEnd but
        // shorter than the whole must give 1, and only the full length gives 2, so a partial
        // record is never kept.
        int32_t expected = length < firstEnd ? 0 : length < whole.size() ? 1 : 2;
        EXPECT_EQ(parseEntry(("cut" + std::to_string(length)).c_str()), expected) << length;
    }
}

TEST_F(ModelEntries, DamagedCountsAndNamesStopTheParse) {
    // One sub-mesh named "t": count at 0, name block length at 4, name at 8,
    // material at 12, triangle count at 72.
    Bytes good = writeModel({rectangleMesh(0, 0, 1, 1, 0, "t")});
    auto patched = [&](size_t offset, Bytes bytes) {
        Bytes copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + std::ptrdiff_t(offset));
        return copy;
    };
    writeFile("m.pak", writePak({
                           {"good", good},
                           {"empty", writeModel({})},
                           {"negativeCount", patched(0, {0xff, 0xff, 0xff, 0xff})},
                           {"countTooLarge", patched(0, {0xe8, 0x03, 0, 0})},
                           {"negativeTriangles", patched(72, {0xff, 0xff, 0xff, 0xff})},
                           {"hugeTriangles", patched(72, {0xff, 0xff, 0xff, 0x7f})},
                           {"unterminatedName", patched(8, {'t', 't', 't', 't'})},
                           {"emptyNameBlock", patched(4, {0, 0, 0, 0})},
                           {"nameBlockPastEnd", patched(4, {0xff, 0xff, 0, 0})},
                       }));
    EXPECT_EQ(parseEntry("good"), 1);
    EXPECT_EQ(parseEntry("empty"), 0);
    EXPECT_EQ(parseEntry("negativeCount"), 0);
    // The patched count reads 1000, yet only one record is stored, so the one whole sub-mesh is
    // still expected and parsing stops at the end of the data.
    EXPECT_EQ(parseEntry("countTooLarge"), 1);
    // Negative or huge triangle counts and broken name blocks must reject the only sub-mesh,
    // giving 0 rather than a partial mesh.
    EXPECT_EQ(parseEntry("negativeTriangles"), 0);
    EXPECT_EQ(parseEntry("hugeTriangles"), 0);
    EXPECT_EQ(parseEntry("unterminatedName"), 0);
    EXPECT_EQ(parseEntry("emptyNameBlock"), 0);
    EXPECT_EQ(parseEntry("nameBlockPastEnd"), 0);
}

// Three addModel calls are made: two load the model and one asks for a missing key. The expected
// count of 3 + 4 is one reference per call, even the failed one, plus one for each of the four
// sub-meshes.
TEST_F(ModelEntries, NodeHoldsOneReferencePerModelAndGivesAllBack) {
    writeFile("m.pak", writePak({{"model", writeModel(twoMeshes())}}));
    {
        SceneNode node;
        node.setColour(0.5, 0.5, 0.5);
        node.addModel("m.pak", "model");
        node.addModel("m.pak", "model");
        node.addModel("m.pak", "no_such_model");
        EXPECT_TRUE(node.hasModel);
        EXPECT_EQ(node.subMeshCount, 4);
        EXPECT_EQ(node.subMeshes.size(), 4u);
        EXPECT_EQ(node.modelPaks.size(), 3u);
        EXPECT_EQ(resourceManager.useCount("m.pak"), 3 + 4);
        EXPECT_FALSE(node.subMeshes[0]->drawn.tinted) << "new sub-meshes draw untinted";

        // releaseModels must give back every reference, including the failed lookup's, and reset
        // the mesh state so that the node can take models again.
        node.releaseModels();
        EXPECT_FALSE(node.hasModel);
        EXPECT_EQ(node.subMeshCount, 0);
        EXPECT_EQ(resourceManager.useCount("m.pak"), 0);

        node.addModel("m.pak", "model");
    }
    // The destructor gives back what the node still held.
    EXPECT_EQ(resourceManager.useCount("m.pak"), 0);
}

}  // namespace
