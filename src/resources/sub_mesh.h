#pragma once

#include "resources/pak_archive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Surface properties of a sub-mesh, as stored in 60 bytes of a model entry.
struct Material {
    static constexpr int32_t kStoredSize = 60;
    bool alphaTest = false;    // discard texels of alpha 0.9 or less while drawing
    bool transparent = false;  // drawn blended in the deferred pass
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float shininess = 0;

    static Material read(const uint8_t* stored);
};

// Everything a drawing of a sub-mesh reads. A sub-mesh holds its own, the
// walk of a frame copies it whole into the frame's record of the sub-mesh,
// and records are compared with sameDrawing, which looks at every field.
struct DrawnState {
    // Which sub-mesh: serials are never reused, unlike addresses and GL
    // names. A sub-mesh's geometry, texture and material stay the same for
    // its whole life.
    uint64_t serial = 0;
    int32_t triangleCount = 0;
    const float* positions = nullptr;  // 9 floats a triangle
    const float* normals = nullptr;    // 9 floats a triangle
    const float* texCoords = nullptr;  // 6 floats a triangle
    uint32_t textureId = 0;
    Material material;
    // How it is drawn now: the node's tint and where and how the walk met it.
    bool tinted = false;              // false: drawn in white
    double colour[4] = {1, 1, 1, 1};  // tint and alpha pushed by the node
    double modelView[16] = {};        // model-view matrix when the walk last met it
    bool lit = false;                 // the walk's lighting was on where it met it
};

bool sameDrawing(const DrawnState& a, const DrawnState& b);

// One textured triangle list of a model. The geometry is not copied: the
// arrays point into the archive entry, which the owning node keeps open.
struct SubMesh {
    DrawnState drawn;
    std::string textureKey;  // the picture's archive, or a generated texture's spec
    const char* textureName = nullptr;
    bool generated = false;

    SubMesh();  // takes the next serial

    // Reads one record from [cursor, end) and takes its texture. Returns the
    // position after the record, or nullptr (taking nothing) when the record
    // does not fit whole or is malformed.
    const uint8_t* parse(const uint8_t* cursor, const uint8_t* end, std::string_view archiveName);
    // Gives the texture back to the cache it came from.
    void releaseTexture();
    void setTint(double red, double green, double blue, double alpha);

private:
    void takeTexture(std::string_view archiveName);
};

// A texture name whose second character is '#' is the spec of a generated
// texture rather than the name of a picture entry.
bool isGeneratedTextureName(const char* name);

// Parses every whole sub-mesh record of a model entry into `out` (appended);
// a short or negative count yields only the records that fit. Returns how
// many were added.
int32_t parseModel(EntryData entry, std::string_view archiveName, std::vector<SubMesh*>& out);
