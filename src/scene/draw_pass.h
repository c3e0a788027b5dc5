#pragma once

#include "app/display.h"
#include "resources/sub_mesh.h"
#include "scene/rgb.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct SceneNode;

// A frame is made in two steps. The walk (SceneNode::draw) runs every node's
// actions and records what it meets: each sub-mesh's drawn state, copied
// whole; it makes no GL call that draws. The back end then draws the records,
// for the game, the tools, the tests and the benches alike.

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

// One sub-mesh as a walk met it.
struct DrawRecord {
    enum Kind { Opaque, Blended, PickOnly };
    Kind kind = Opaque;
    DrawnState state;
};

bool sameDrawing(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b);

// The window pixels that drawing these records can touch, under the current
// projection, with a pixel to spare on every side; the whole window when a
// vertex lies behind the eye, empty when nothing is drawn.
ScreenRect screenBounds(const std::vector<DrawRecord>& records);
ScreenRect unite(const ScreenRect& a, const ScreenRect& b);

// What one walk of the two layers met.
struct FrameRecords {
    std::vector<DrawRecord> picture;    // the picture layer, its blended sub-meshes last
    std::vector<DrawRecord> interface;  // the interface layer, the same way
    std::vector<SceneNode*> pickables;  // compared with, never followed
};

// Globals of the draw pass.
extern SceneNode* currentNode;                   // the node whose draw started last
extern std::vector<SubMesh*> deferredSubMeshes;  // blended sub-meshes met in this layer, in order
extern Picker picker;                            // the pick of the last frame
extern Rgb colourUnderMouse;                     // the picture layer's colour at the mouse
extern FrameRecords frameRecords;                // the records of the current walk
extern std::vector<DrawRecord>* recordingInto;   // the layer being walked records here
extern bool walkLit;                             // lighting is on where the walk is now
extern bool backBufferHoldsLastFrame;  // a kept back buffer still holds the frame last shown;
                                       // whatever else draws into it clears this

// The walk of one layer: runs its actions and records what it draws, its
// blended sub-meshes after the rest, in the order met.
void walkLayer(SceneNode* root, std::vector<DrawRecord>& records);
// Records a sub-mesh the walk meets where it stands: drawn, or (drawn false)
// only picked.
void recordSubMesh(SubMesh& subMesh, bool drawn);
// Drops a sub-mesh that is about to be deleted from the walk's queue of
// blended sub-meshes and from the records being made.
void forgetSubMesh(const SubMesh* subMesh);

// The back end: draws records in their order, each in its recorded state,
// blended ones without depth writes.
void drawRecords(const std::vector<DrawRecord>& records);
// Reads the colour under the mouse from the back buffer into colourUnderMouse.
void readColourUnderMouse();

// True while the node whose actions run is the one under the mouse.
inline bool isHovered() {
    return picker.isHovered();
}

// Stock draw callbacks.
void pickableCallback(int phase, int argument);   // phase 1: the node takes part in picking
void billboardCallback(int phase, int argument);  // the node's own sub-meshes face the viewer
