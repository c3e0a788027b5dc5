/*
 * Records what a walk of the scene meets and draws it back afterwards; it also bounds records on
 * the window, picks the node under the mouse and holds two stock draw callbacks. walkLayer points
 * recordingInto at one layer's vector and sets the view. recordSubMesh files opaque and pick-only
 * sub-meshes there at once and queues transparent ones in deferredSubMeshes, which walkLayer
 * appends when the walk ends. drawRecords replays a vector in order. Picking reads each sub-mesh's
 * saved model-view matrix and positions, so a walk must have saved them first.
 */
#include "scene/draw_pass.h"

#include "app/display.h"
#include "app/input.h"
#include "resources/sub_mesh.h"
#include "scene/scene_node.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

SceneNode* currentNode = nullptr;
std::vector<SubMesh*> deferredSubMeshes;
Picker picker;
Rgb colourUnderMouse{0, 0, 0};
FrameRecords frameRecords;
std::vector<DrawRecord>* recordingInto = nullptr;
bool walkLit = false;
bool backBufferHoldsLastFrame = false;

namespace {

// Every layer is drawn this far in front of the eye.
constexpr float kSceneDistance = 100;

void applyMaterial(const Material& material) {
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
}

void setLit(bool lit) {
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    } else {
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
    }
}

// Every sub-mesh sets its own colour, and nothing is saved and restored
// around it: restoring the colour from the attribute stack would leave the
// colour-tracked material at the tint (the GL sees no colour change on the
// next white), and the next untinted sub-mesh would wear the tint.
void drawState(const DrawnState& state, bool blended) {
    setLit(state.lit);
    glLoadMatrixd(state.modelView);
    // Alpha testing is turned on only around this sub-mesh and off again at the end, so it never
    // carries into the next record.
    if (state.material.alphaTest)
        glEnable(GL_ALPHA_TEST);
    applyMaterial(state.material);
    glBindTexture(GL_TEXTURE_2D, state.textureId);
    glEnable(GL_COLOR_MATERIAL);
    const double* tint = state.colour;
    // Blended records pass the tint's fourth component as alpha, which sets how see-through they
    // are; opaque ones use glColor3d, whose alpha is 1.
    if (blended) {
        if (state.tinted)
            glColor4d(tint[0], tint[1], tint[2], tint[3]);
        else
            glColor4d(1, 1, 1, 1);
    } else {
        if (state.tinted)
            glColor3d(tint[0], tint[1], tint[2]);
        else
            glColor3d(1, 1, 1);
    }
    glTexCoordPointer(2, GL_FLOAT, 0, state.texCoords);
    glVertexPointer(3, GL_FLOAT, 0, state.positions);
    glNormalPointer(GL_FLOAT, 0, state.normals);
    glDrawArrays(GL_TRIANGLES, 0, 3 * state.triangleCount);
    if (state.material.alphaTest)
        glDisable(GL_ALPHA_TEST);
}

// What a pick reads of a sub-mesh that is not drawn: where it is, not how it
// is tinted, so that a hidden region easing its colour leaves the frame still.
DrawnState pickedState(const DrawnState& drawn) {
    DrawnState state = drawn;
    state.tinted = false;
    std::fill(state.colour, state.colour + 4, 1.0);
    state.lit = false;
    return state;
}

// Matches by the drawn state's serial, not by address, because records hold copies of the state;
// every record with that serial is removed.
void forgetIn(std::vector<DrawRecord>& records, const SubMesh* subMesh) {
    const uint64_t serial = subMesh->drawn.serial;
    records.erase(
        std::remove_if(records.begin(), records.end(),
                       [serial](const DrawRecord& r) { return r.state.serial == serial; }),
        records.end());
}

}  // namespace

// Order counts: the same records in another order are a different drawing, since they would be
// drawn and blended in that order.
bool sameDrawing(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const DrawRecord& x, const DrawRecord& y) {
               return x.kind == y.kind && sameDrawing(x.state, y.state);
           });
}

void walkLayer(SceneNode* root, std::vector<DrawRecord>& records) {
    records.clear();
    recordingInto = &records;
    walkLit = false;
    glLoadIdentity();
    glTranslatef(0, 0, -kSceneDistance);
    root->draw();
    // Blended sub-meshes go after everything else, in the order they were met, so they are drawn
    // over the opaque ones; their state is copied only now.
    for (const SubMesh* subMesh : deferredSubMeshes)
        records.push_back({DrawRecord::Blended, subMesh->drawn});
    deferredSubMeshes.clear();
    recordingInto = nullptr;
}

void recordSubMesh(SubMesh& subMesh, bool drawn) {
    // The matrix and lighting are saved on the sub-mesh every time, recording or not, so picking
    // and later copies use where it stands now.
    glGetDoublev(GL_MODELVIEW_MATRIX, subMesh.drawn.modelView);
    subMesh.drawn.lit = walkLit;
    if (recordingInto == nullptr)
        return;
    if (!drawn) {
        // Undrawn sub-meshes still get a record, which drawRecords and screenBounds skip, so
        // picking-only geometry still takes part when sameDrawing compares two walks.
        recordingInto->push_back({DrawRecord::PickOnly, pickedState(subMesh.drawn)});
    } else if (subMesh.drawn.material.transparent) {
        deferredSubMeshes.push_back(&subMesh);
    } else {
        recordingInto->push_back({DrawRecord::Opaque, subMesh.drawn});
    }
}

void forgetSubMesh(const SubMesh* subMesh) {
    // The pointer must leave the queue before the sub-mesh is deleted, since walkLayer reads every
    // queued pointer; records already made are found by serial.
    auto& list = deferredSubMeshes;
    list.erase(std::remove(list.begin(), list.end(), subMesh), list.end());
    forgetIn(frameRecords.picture, subMesh);
    forgetIn(frameRecords.interface, subMesh);
}

void drawRecords(const std::vector<DrawRecord>& records) {
    // Blending is switched on once, at the first blended record, and stays on, which matches
    // walkLayer putting blended records last.
    bool blending = false;
    for (const DrawRecord& record : records) {
        if (record.kind == DrawRecord::PickOnly)
            continue;
        if (record.kind == DrawRecord::Blended && !blending) {
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            blending = true;
        }
        drawState(record.state, blending);
    }
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    setLit(false);
}

namespace {

// Starts inside out, left above right, so the first vertex sets all four sides and a box that no
// vertex reached keeps right below left.
struct PixelBox {
    double left = 1e30, bottom = 1e30, right = -1e30, top = -1e30;
};

// Widens the box by one vertex; false when the vertex lies behind the eye,
// where its place on the window is not a bound.
bool addVertex(PixelBox& box, const double modelView[16], const double projection[16],
               const float* vertex) {
    double eye[4], clip[4];
    for (int row = 0; row < 4; ++row)
        eye[row] = modelView[row] * vertex[0] + modelView[4 + row] * vertex[1] +
                   modelView[8 + row] * vertex[2] + modelView[12 + row];
    for (int row = 0; row < 4; ++row)
        clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] +
                    projection[8 + row] * eye[2] + projection[12 + row] * eye[3];
    // A clip w at, near or below zero puts the vertex on or behind the eye's plane, where the
    // division would flip or blow up.
    if (clip[3] <= 1e-9)
        return false;
    // Normalized -1..1 maps to 0..width pixels, e.g. x 0.5 on an 800-pixel window gives 600.
    const double x = (clip[0] / clip[3] + 1) / 2 * display->width;
    const double y = (clip[1] / clip[3] + 1) / 2 * display->height;
    box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x),
           std::max(box.top, y)};
    return true;
}

ScreenRect clampedToWindow(double left, double bottom, double right, double top) {
    // Floor and ceil round outward to whole pixels, then the window clips: a left of -3.5 becomes
    // 0.
    const auto x0 = int32_t(std::max(0.0, std::floor(left)));
    const auto y0 = int32_t(std::max(0.0, std::floor(bottom)));
    const auto x1 = int32_t(std::min(double(display->width), std::ceil(right)));
    const auto y1 = int32_t(std::min(double(display->height), std::ceil(top)));
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Example: vertices spanning x 10.2 to 20.7 widen to 8.2 and 22.7, round out to 8 and 23, and give
// x 8, width 15.
ScreenRect screenBounds(const std::vector<DrawRecord>& records) {
    const ScreenRect whole{0, 0, display->width, display->height};
    double projection[16];
    // Uses the projection that is current now, so the caller must have the frame's projection
    // loaded; each record brings its own model-view.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    PixelBox box;
    for (const DrawRecord& record : records) {
        if (record.kind == DrawRecord::PickOnly)
            continue;
        const DrawnState& state = record.state;
        for (int32_t vertex = 0; vertex < 3 * state.triangleCount; ++vertex) {
            // One vertex behind the eye is enough to give up and answer with the whole window.
            if (!addVertex(box, state.modelView, projection, state.positions + 3 * vertex))
                return whole;
        }
    }
    if (box.right < box.left)
        return {};
    // A pixel to spare for the rasterizer's rounding, and one for the edge.
    return clampedToWindow(box.left - 2, box.bottom - 2, box.right + 2, box.top + 2);
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    // An empty rectangle adds nothing; otherwise the result is the smallest rectangle holding
    // both, e.g. {0,0,10,10} and {5,5,10,10} give {0,0,15,15}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width);
    const int32_t y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void readColourUnderMouse() {
    glFlush();
    GLfloat pixel[3] = {float(colourUnderMouse.red), float(colourUnderMouse.green),
                        float(colourUnderMouse.blue)};
    // GL counts rows from the bottom while mouseY counts from the top, hence the flip.
    glReadPixels(mouseX, display->height - mouseY, 1, 1, GL_RGB, GL_FLOAT, pixel);
    colourUnderMouse = {pixel[0], pixel[1], pixel[2]};
}

void Picker::registerCurrentNode() {
    pickables.push_back(currentNode);
}

bool Picker::isHovered() const {
    return hoveredNode == currentNode;
}

void Picker::pick() {
    glSelectBuffer(kSelectionWords, selectionBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    GLint viewport[4];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glLoadIdentity();
    // A 2 by 2 pixel region around the mouse, y flipped to GL's rows, multiplied with the frame's
    // own projection so only the narrowing changes the view.
    gluPickMatrix(mouseX, viewport[3] - mouseY, 2, 2, viewport);
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    for (size_t i = 0; i < pickables.size(); ++i) {
        glLoadName(GLuint(i));
        for (const SubMesh* subMesh : pickables[i]->subMeshes) {
            glLoadMatrixd(subMesh->drawn.modelView);
            glVertexPointer(3, GL_FLOAT, 0, subMesh->drawn.positions);
            glDrawArrays(GL_TRIANGLES, 0, 3 * subMesh->drawn.triangleCount);
        }
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glFlush();
    // Leaving selection mode returns the hit count; a negative count, which GL returns when the
    // buffer fills up, fails the test below and picks nothing.
    GLint hits = glRenderMode(GL_RENDER);

    hoveredNode = nullptr;
    if (hits > 0) {
        // Four words a record: name count, minimum depth, maximum depth, name.
        GLint best = 0;
        for (GLint k = 1; k < hits; ++k) {
            if (selectionBuffer[4 * k + 1] < selectionBuffer[4 * best + 1])
                best = k;
        }
        GLuint name = selectionBuffer[4 * best + 3];
        if (name < pickables.size())
            hoveredNode = pickables[name];
    }
    pickables.clear();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void pickableCallback(int phase, int) {
    if (phase == 1)
        picker.registerCurrentNode();
}

void billboardCallback(int phase, int) {
    if (phase == 1) {
        glPushMatrix();
        GLdouble matrix[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
        // Overwriting the upper-left 3x3 with the identity drops rotation and scale but keeps
        // translation, so what follows faces the viewer at its own place; a 2x scale is lost too.
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row)
                matrix[column * 4 + row] = column == row ? 1 : 0;
        }
        glLoadMatrixd(matrix);
    } else if (phase == 2) {
        glPopMatrix();
    }
}
