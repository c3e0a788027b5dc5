// The model parser on a model entry, as a node's addModel reaches it: the
// entry inside an open archive, each sub-mesh taking its texture (a picture
// entry of that archive or a generated texture's spec) and giving it back.

#include "fuzz_support.h"

#include "resources/procedural_texture.h"
#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    openArchiveInMemory("fuzz.pak", "model", data, size);
    EntryData entry = resourceManager.acquireEntry("fuzz.pak", "model");
    std::vector<SubMesh*> meshes;
    int32_t added = parseModel(entry, "fuzz.pak", meshes);
    if (added < 0 || size_t(added) != meshes.size())
        std::abort();
    const uint8_t* end = entry.data + entry.size;
    for (SubMesh* mesh : meshes) {
        // What the draw pass hands to GL must lie inside the entry.
        auto triangles = size_t(mesh->drawn.triangleCount);
        touchBytes(mesh->textureName, std::strlen(mesh->textureName) + 1);
        touchBytes(mesh->drawn.positions, 36 * triangles);
        touchBytes(mesh->drawn.normals, 36 * triangles);
        touchBytes(mesh->drawn.texCoords, 24 * triangles);
        if (reinterpret_cast<const uint8_t*>(mesh->drawn.texCoords) + 24 * triangles > end)
            std::abort();
    }
    for (SubMesh* mesh : meshes) {
        mesh->releaseTexture();
        delete mesh;
    }
    resourceManager.releaseArchive("fuzz.pak");
    resourceManager.releaseArchive("fuzz.pak");
    if (!resourceManager.archives.empty() || !proceduralTextures.specs.empty())
        std::abort();  // every reference taken was given back
    return 0;
}
