/*
 * Reads the sub-mesh records of a model entry and compares what a frame draws. parseModel walks
 * the records in order, and SubMesh::parse checks the name block, the material and the three float
 * arrays against the end of the entry before it takes anything; it then points the arrays into the
 * entry bytes. takeTexture picks the generated-texture cache or the resource manager by name and
 * keeps in textureKey what releaseTexture needs to give the texture back.
 */
#include "resources/sub_mesh.h"

#include "resources/byte_reader.h"
#include "resources/procedural_texture.h"
#include "resources/resource_manager.h"

#include <cstring>

namespace {

// Positions, normals, then texture coordinates: 24 floats, that is 96 bytes, a triangle.
constexpr size_t kFloatsPerTriangle = 9 + 9 + 6;
// Pre-incremented, so the first serial is 1 and the default 0 names no sub-mesh.
uint64_t lastSerial = 0;

// Compares bytes, so two NaNs with the same bits are equal while 0.0 and -0.0 differ.
template <typename T, size_t N>
bool sameBits(const T (&a)[N], const T (&b)[N]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

bool sameMaterial(const Material& a, const Material& b) {
    return a.alphaTest == b.alphaTest && a.transparent == b.transparent &&
           sameBits(a.ambient, b.ambient) && sameBits(a.diffuse, b.diffuse) &&
           sameBits(a.specular, b.specular) && a.shininess == b.shininess;
}

void readColour(const uint8_t* stored, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = readFloat(stored + 4 * i);
}

}  // namespace

// Every field counts. Whoever adds one to DrawnState or Material meets these
// sizes and compares it here too: a field left out would leave stale frames
// on screen.
static_assert(sizeof(Material) == 56, "compare the new field of Material in sameMaterial");
static_assert(sizeof(DrawnState) == 272, "compare the new field of DrawnState in sameDrawing");

bool sameDrawing(const DrawnState& a, const DrawnState& b) {
    return a.serial == b.serial && a.triangleCount == b.triangleCount &&
           a.positions == b.positions && a.normals == b.normals && a.texCoords == b.texCoords &&
           a.textureId == b.textureId && sameMaterial(a.material, b.material) &&
           a.tinted == b.tinted && sameBits(a.colour, b.colour) &&
           sameBits(a.modelView, b.modelView) && a.lit == b.lit;
}

SubMesh::SubMesh() {
    drawn.serial = ++lastSerial;
}

bool isGeneratedTextureName(const char* name) {
    return name[0] != '\0' && name[1] == '#';
}

// Layout: flags at bytes 0 and 1, colours of 16 bytes each at 4, 20 and 36, shininess at 52; bytes
// 56 to 59 of the 60 are not read.
Material Material::read(const uint8_t* stored) {
    Material material;
    material.alphaTest = stored[0] != 0;
    material.transparent = stored[1] != 0;
    readColour(stored + 4, material.ambient);
    readColour(stored + 20, material.diffuse);
    readColour(stored + 36, material.specular);
    material.shininess = readFloat(stored + 52);
    return material;
}

// A record is an int32 name-block size, the name block, 60 material bytes, an int32 triangle count
// and the arrays; a name block of 8 with 2 triangles makes 4 + 8 + 60 + 4 + 192 = 268 bytes.
const uint8_t* SubMesh::parse(const uint8_t* cursor, const uint8_t* end,
                              std::string_view archiveName) {
    size_t remaining = size_t(end - cursor);
    if (remaining < 4)
        return nullptr;
    int32_t nameBlock = readInt32(cursor);
    // The check above keeps remaining - 4 from wrapping around.
    if (nameBlock < 1 || size_t(nameBlock) > remaining - 4)
        return nullptr;
    const uint8_t* name = cursor + 4;
    // A NUL inside the block keeps the name, read as a C string, within the record.
    if (std::memchr(name, 0, size_t(nameBlock)) == nullptr)
        return nullptr;
    const uint8_t* materialBytes = name + nameBlock;
    remaining = size_t(end - materialBytes);
    if (remaining < size_t(Material::kStoredSize) + 4)
        return nullptr;
    int32_t triangles = readInt32(materialBytes + Material::kStoredSize);
    const uint8_t* arrays = materialBytes + Material::kStoredSize + 4;
    remaining -= size_t(Material::kStoredSize) + 4;
    // Dividing instead of multiplying keeps a huge count from overflowing.
    if (triangles < 0 || size_t(triangles) > remaining / (kFloatsPerTriangle * 4))
        return nullptr;

    // Nothing is stored before every check has passed, so a nullptr return leaves the sub-mesh
    // untouched.
    textureName = reinterpret_cast<const char*>(name);
    takeTexture(archiveName);
    drawn.material = Material::read(materialBytes);
    drawn.triangleCount = triangles;
    drawn.positions = reinterpret_cast<const float*>(arrays);
    drawn.normals = drawn.positions + 9 * size_t(triangles);
    drawn.texCoords = drawn.normals + 9 * size_t(triangles);
    return reinterpret_cast<const uint8_t*>(drawn.texCoords + 6 * size_t(triangles));
}

void SubMesh::takeTexture(std::string_view archiveName) {
    // The first-character test stops an empty name before its second byte is read.
    generated = isGeneratedTextureName(textureName);
    if (generated) {
        // A generated texture holds no archive reference, even when the
        // archive has an entry of the same name.
        textureKey = textureName;
        drawn.textureId = proceduralTextures.acquire(textureKey);
        return;
    }
    textureKey = archiveName;
    drawn.textureId = resourceManager.acquireTexture(archiveName, textureName);
}

void SubMesh::releaseTexture() {
    if (generated) {
        proceduralTextures.release(textureKey);
    } else {
        resourceManager.releaseTexture(textureKey, drawn.textureId);
    }
}

void SubMesh::setTint(double red, double green, double blue, double alpha) {
    drawn.colour[0] = red;
    drawn.colour[1] = green;
    drawn.colour[2] = blue;
    drawn.colour[3] = alpha;
    drawn.tinted = true;
}

// A negative count runs no iterations and returns 0; a bad record stops the walk, and the
// sub-meshes already appended stay in `out` for the caller to delete.
int32_t parseModel(EntryData entry, std::string_view archiveName, std::vector<SubMesh*>& out) {
    if (entry.data == nullptr || entry.size < 4)
        return 0;
    int32_t count = readInt32(entry.data);
    const uint8_t* cursor = entry.data + 4;
    const uint8_t* end = entry.data + entry.size;
    int32_t added = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* subMesh = new SubMesh;
        const uint8_t* next = subMesh->parse(cursor, end, archiveName);
        if (next == nullptr) {
            delete subMesh;
            break;
        }
        out.push_back(subMesh);
        cursor = next;
        ++added;
    }
    return added;
}
