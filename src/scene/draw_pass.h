#pragma once

#include "resources/sub_mesh.h"
#include "scene/rgb.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct SceneNode;

// Finds the frontmost pickable node under the mouse with GL selection mode,
// at the end of each frame, for the handlers of the next frame.
struct Picker {
    static constexpr int kSelectionWords = 512;
    GLuint selectionBuffer[kSelectionWords] = {};
    std::vector<SceneNode*> pickables;  // registered this frame, in order
    SceneNode* hoveredNode = nullptr;   // compared with, never followed

    void registerCurrentNode();
    bool isHovered() const;
    void pick();
};

// One sub-mesh as a walk of the scene met it, with everything its drawing
// reads copied at that moment: the frame can then be drawn after the walk
// exactly as it would have been drawn during it, or compared with the last
// frame drawn and not drawn at all.
struct DrawRecord {
    enum Kind { Opaque, Deferred, PickOnly };
    Kind kind = Opaque;
    const SubMesh* subMesh = nullptr;  // followed only while it lives
    const float* positions = nullptr;
    const float* normals = nullptr;
    const float* texCoords = nullptr;
    int32_t triangleCount = 0;
    uint32_t textureId = 0;
    bool tinted = false;
    double colour[4] = {};
    Material material;
    double modelView[16] = {};
    bool depthTestOn = false;
    bool lightingOn = false;
    bool lightOn[8] = {};
};

bool sameDrawing(const DrawRecord& a, const DrawRecord& b);
bool sameDrawing(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b);

// What one walk of the two layers met.
struct FrameRecords {
    std::vector<DrawRecord> picture;    // the picture layer, its deferred pass last
    std::vector<DrawRecord> interface;  // the interface layer
    std::vector<SceneNode*> pickables;  // compared with, never followed
};

// Globals of the draw pass.
extern SceneNode* currentNode;                   // the node whose draw started last
extern std::vector<SubMesh*> deferredSubMeshes;  // transparent sub-meshes met, in order
extern Picker picker;                            // the pick of the last frame
extern Rgb colourUnderMouse;                     // the picture layer's colour at the mouse
extern FrameRecords frameRecords;                // the records of the current walk
extern std::vector<DrawRecord>* recordingInto;   // set: sub-meshes are recorded here, not drawn

// Draws a sub-mesh now, or queues it for the deferred pass when transparent.
void drawSubMesh(SubMesh& subMesh);
// Records the current model-view matrix only, so that the sub-mesh can be picked.
void recordModelView(SubMesh& subMesh);
// The same for a sub-mesh that is picked but not drawn.
void recordForPicking(SubMesh& subMesh);
// Draws and empties the queued transparent sub-meshes, blended, without depth
// writes; while recording, records them instead.
void drawDeferredSubMeshes();
// Draws recorded sub-meshes in their order, each in its recorded state.
void drawRecorded(const std::vector<DrawRecord>& records);
// Drops a sub-mesh that is about to be deleted from the deferred queue and
// from the records being made.
void forgetSubMesh(const SubMesh* subMesh);
// Reads the colour under the mouse from the back buffer into colourUnderMouse.
void readColourUnderMouse();

// True while the node whose actions run is the one under the mouse.
inline bool isHovered() {
    return picker.isHovered();
}

// Stock draw callbacks.
void pickableCallback(int phase, int argument);   // phase 1: the node takes part in picking
void billboardCallback(int phase, int argument);  // the node's own sub-meshes face the viewer
