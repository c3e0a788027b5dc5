#include "scene/draw_pass.h"

#include "app/display.h"
#include "app/input.h"
#include "resources/sub_mesh.h"
#include "scene/scene_node.h"

#include <GL/glu.h>

#include <algorithm>

SceneNode* currentNode = nullptr;
std::vector<SubMesh*> deferredSubMeshes;
Picker picker;
Rgb colourUnderMouse{0, 0, 0};
FrameRecords frameRecords;
std::vector<DrawRecord>* recordingInto = nullptr;

namespace {

void applyMaterial(const Material& material) {
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
}

void drawTriangles(const SubMesh& subMesh) {
    glTexCoordPointer(2, GL_FLOAT, 0, subMesh.texCoords);
    glVertexPointer(3, GL_FLOAT, 0, subMesh.positions);
    glNormalPointer(GL_FLOAT, 0, subMesh.normals);
    glDrawArrays(GL_TRIANGLES, 0, 3 * subMesh.triangleCount);
}

void recordDrawState(SubMesh& subMesh) {
    subMesh.depthTestOn = glIsEnabled(GL_DEPTH_TEST);
    subMesh.lightingOn = glIsEnabled(GL_LIGHTING);
    for (int light = 0; light < 8; ++light) {
        subMesh.lightOn[light] = subMesh.lightingOn && glIsEnabled(GL_LIGHT0 + light);
    }
}

// The state an opaque sub-mesh is drawn in: the lighting the walk's callbacks
// switch (the game lights with light 0 alone). The depth test is never off
// outside the deferred pass.
void recordLighting(DrawRecord& record) {
    record.depthTestOn = true;
    record.lightingOn = glIsEnabled(GL_LIGHTING);
    record.lightOn[0] = record.lightingOn && glIsEnabled(GL_LIGHT0);
}

void enableRecordedState(const SubMesh& subMesh) {
    if (!subMesh.depthTestOn)
        glDisable(GL_DEPTH_TEST);
    if (subMesh.lightingOn) {
        glEnable(GL_LIGHTING);
        for (int light = 0; light < 8; ++light) {
            if (subMesh.lightOn[light])
                glEnable(GL_LIGHT0 + light);
        }
    }
    if (subMesh.material.alphaTest)
        glEnable(GL_ALPHA_TEST);
}

void undoRecordedState(const SubMesh& subMesh) {
    if (!subMesh.depthTestOn)
        glEnable(GL_DEPTH_TEST);
    if (subMesh.lightingOn) {
        glDisable(GL_LIGHTING);
        for (int light = 0; light < 8; ++light) {
            if (subMesh.lightOn[light])
                glDisable(GL_LIGHT0 + light);
        }
    }
    if (subMesh.material.alphaTest)
        glDisable(GL_ALPHA_TEST);
}

void drawDeferred(const SubMesh& subMesh) {
    enableRecordedState(subMesh);
    glLoadMatrixd(subMesh.modelView);
    glEnable(GL_BLEND);
    applyMaterial(subMesh.material);
    glBindTexture(GL_TEXTURE_2D, subMesh.textureId);
    if (subMesh.tinted) {
        glColor4d(subMesh.colour[0], subMesh.colour[1], subMesh.colour[2], subMesh.colour[3]);
    } else {
        glColor4d(1, 1, 1, 1);
    }
    drawTriangles(subMesh);
    undoRecordedState(subMesh);
    glDisable(GL_BLEND);
}

void drawOpaque(const SubMesh& subMesh) {
    if (subMesh.material.alphaTest)
        glEnable(GL_ALPHA_TEST);
    applyMaterial(subMesh.material);
    glBindTexture(GL_TEXTURE_2D, subMesh.textureId);
    glEnable(GL_COLOR_MATERIAL);
    // Every sub-mesh sets its own colour, and nothing is saved and restored
    // around it: restoring the colour from the attribute stack would leave the
    // colour-tracked material at the tint (the GL sees no colour change on the
    // next white), and the next untinted sub-mesh would wear the tint.
    if (subMesh.tinted) {
        glColor3d(subMesh.colour[0], subMesh.colour[1], subMesh.colour[2]);
    } else {
        glColor3d(1, 1, 1);
    }
    drawTriangles(subMesh);
    if (subMesh.material.alphaTest)
        glDisable(GL_ALPHA_TEST);
}

// The fields a drawing reads, named alike in a sub-mesh and in its record.
template <typename From, typename To>
void copyDrawnFields(const From& from, To& to) {
    to.positions = from.positions;
    to.normals = from.normals;
    to.texCoords = from.texCoords;
    to.triangleCount = from.triangleCount;
    to.textureId = from.textureId;
    to.tinted = from.tinted;
    std::copy(from.colour, from.colour + 4, to.colour);
    to.material = from.material;
    std::copy(from.modelView, from.modelView + 16, to.modelView);
    to.depthTestOn = from.depthTestOn;
    to.lightingOn = from.lightingOn;
    std::copy(from.lightOn, from.lightOn + 8, to.lightOn);
}

DrawRecord recordOf(const SubMesh& subMesh, DrawRecord::Kind kind) {
    DrawRecord record;
    record.kind = kind;
    record.subMesh = &subMesh;
    copyDrawnFields(subMesh, record);
    return record;
}

// A sub-mesh rebuilt from its record, so that the drawing code is the same
// whether a sub-mesh is drawn during the walk or after it.
SubMesh replayed(const DrawRecord& record) {
    SubMesh subMesh;
    copyDrawnFields(record, subMesh);
    return subMesh;
}

void setLighting(const bool (&lightOn)[8], bool lightingOn, int lights = 8) {
    for (int light = 0; light < lights; ++light) {
        if (lightOn[light])
            glEnable(GL_LIGHT0 + light);
        else
            glDisable(GL_LIGHT0 + light);
    }
    if (lightingOn)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

bool sameMaterial(const Material& a, const Material& b) {
    return a.alphaTest == b.alphaTest && a.transparent == b.transparent &&
           std::equal(a.ambient, a.ambient + 4, b.ambient) &&
           std::equal(a.diffuse, a.diffuse + 4, b.diffuse) &&
           std::equal(a.specular, a.specular + 4, b.specular) && a.shininess == b.shininess;
}

void forgetIn(std::vector<DrawRecord>& records, const SubMesh* subMesh) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [subMesh](const DrawRecord& r) { return r.subMesh == subMesh; }),
                  records.end());
}

}  // namespace

bool sameDrawing(const DrawRecord& a, const DrawRecord& b) {
    return a.kind == b.kind && a.subMesh == b.subMesh && a.positions == b.positions &&
           a.normals == b.normals && a.texCoords == b.texCoords &&
           a.triangleCount == b.triangleCount && a.textureId == b.textureId &&
           a.tinted == b.tinted && std::equal(a.colour, a.colour + 4, b.colour) &&
           sameMaterial(a.material, b.material) &&
           std::equal(a.modelView, a.modelView + 16, b.modelView) &&
           a.depthTestOn == b.depthTestOn && a.lightingOn == b.lightingOn &&
           std::equal(a.lightOn, a.lightOn + 8, b.lightOn);
}

bool sameDrawing(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const DrawRecord& x, const DrawRecord& y) { return sameDrawing(x, y); });
}

void recordModelView(SubMesh& subMesh) {
    glGetDoublev(GL_MODELVIEW_MATRIX, subMesh.modelView);
}

void recordForPicking(SubMesh& subMesh) {
    recordModelView(subMesh);
    if (recordingInto != nullptr)
        recordingInto->push_back(recordOf(subMesh, DrawRecord::PickOnly));
}

void drawSubMesh(SubMesh& subMesh) {
    recordModelView(subMesh);
    if (recordingInto != nullptr && !subMesh.material.transparent) {
        recordingInto->push_back(recordOf(subMesh, DrawRecord::Opaque));
        recordLighting(recordingInto->back());
        return;
    }
    if (subMesh.material.transparent) {
        recordDrawState(subMesh);
        deferredSubMeshes.push_back(&subMesh);
        return;
    }
    drawOpaque(subMesh);
}

void drawDeferredSubMeshes() {
    if (recordingInto != nullptr) {
        for (const SubMesh* subMesh : deferredSubMeshes)
            recordingInto->push_back(recordOf(*subMesh, DrawRecord::Deferred));
        deferredSubMeshes.clear();
        return;
    }
    glDepthMask(GL_FALSE);
    for (const SubMesh* subMesh : deferredSubMeshes)
        drawDeferred(*subMesh);
    glDepthMask(GL_TRUE);
    deferredSubMeshes.clear();
}

void drawRecorded(const std::vector<DrawRecord>& records) {
    // The deferred pass starts in the state the walk ended in, as it does
    // when drawn right after the walk.
    bool lightOnAfterWalk[8];
    for (int light = 0; light < 8; ++light)
        lightOnAfterWalk[light] = glIsEnabled(GL_LIGHT0 + light);
    bool lightingAfterWalk = glIsEnabled(GL_LIGHTING);
    bool inDeferredPass = false;
    for (const DrawRecord& record : records) {
        if (record.kind == DrawRecord::PickOnly)
            continue;
        SubMesh subMesh = replayed(record);
        if (record.kind == DrawRecord::Deferred) {
            if (!inDeferredPass) {
                setLighting(lightOnAfterWalk, lightingAfterWalk);
                glDepthMask(GL_FALSE);
                inDeferredPass = true;
            }
            drawDeferred(subMesh);
        } else {
            setLighting(subMesh.lightOn, subMesh.lightingOn, 1);
            glLoadMatrixd(subMesh.modelView);
            drawOpaque(subMesh);
        }
    }
    if (inDeferredPass)
        glDepthMask(GL_TRUE);
    setLighting(lightOnAfterWalk, lightingAfterWalk);
}

void forgetSubMesh(const SubMesh* subMesh) {
    auto& list = deferredSubMeshes;
    list.erase(std::remove(list.begin(), list.end(), subMesh), list.end());
    forgetIn(frameRecords.picture, subMesh);
    forgetIn(frameRecords.interface, subMesh);
}

void readColourUnderMouse() {
    glFlush();
    GLfloat pixel[3] = {float(colourUnderMouse.red), float(colourUnderMouse.green),
                        float(colourUnderMouse.blue)};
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
    gluPickMatrix(mouseX, viewport[3] - mouseY, 2, 2, viewport);
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    for (size_t i = 0; i < pickables.size(); ++i) {
        glLoadName(GLuint(i));
        for (const SubMesh* subMesh : pickables[i]->subMeshes) {
            glLoadMatrixd(subMesh->modelView);
            glVertexPointer(3, GL_FLOAT, 0, subMesh->positions);
            glDrawArrays(GL_TRIANGLES, 0, 3 * subMesh->triangleCount);
        }
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glFlush();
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
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row)
                matrix[column * 4 + row] = column == row ? 1 : 0;
        }
        glLoadMatrixd(matrix);
    } else if (phase == 2) {
        glPopMatrix();
    }
}
