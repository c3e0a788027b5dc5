/*
 * Keeps a tree of drawable nodes, each owning its sub-meshes, one archive reference per added
 * model, its draw callbacks and its children. draw() is the per-frame walk: it pushes a GL matrix,
 * applies the transform, updates the animator and records the node's sub-meshes between callback
 * phases 1 and 2. It then deletes released children and draws the rest between phases 3 and 4. A
 * release request moves down one level per draw, and a node asked to release turns released once
 * its child list is empty.
 */
#include "scene/scene_node.h"

#include "resources/resource_manager.h"
#include "resources/sub_mesh.h"
#include "scene/draw_pass.h"

#include <GL/gl.h>

SceneNode::SceneNode() {
    // The state machine reaches this node's own animator through this pointer; copying is deleted,
    // so the pointer cannot be carried into another node.
    states.animator = &animator;
}

SceneNode::~SceneNode() {
    giveBackModels();
}

void SceneNode::addModel(const char* archiveName, const char* entryKey) {
    modelPaks.emplace_back(archiveName);
    EntryData entry = resourceManager.acquireEntry(archiveName, entryKey);
    // parseModel's return is added, so subMeshCount totals the sub-meshes of every model added
    // since the last releaseModels.
    subMeshCount += parseModel(entry, archiveName, subMeshes);
    hasModel = true;
}

// Archives first, then textures: the order in which references are dropped.
void SceneNode::giveBackModels() {
    for (const std::string& name : modelPaks)
        resourceManager.releaseArchive(name);
    modelPaks.clear();
    for (SubMesh* subMesh : subMeshes) {
        if (subMesh == nullptr)
            continue;
        forgetSubMesh(subMesh);
        subMesh->releaseTexture();
        delete subMesh;
    }
    subMeshes.clear();
}

void SceneNode::releaseModels() {
    giveBackModels();
    // Unlike the destructor's call, this resets the count and hasModel, so draw skips both model
    // phases until another addModel.
    subMeshCount = 0;
    hasModel = false;
}

void SceneNode::setColour(double red, double green, double blue) {
    for (SubMesh* subMesh : subMeshes)
        subMesh->setTint(red, green, blue, alpha);
    colour = {red, green, blue};
}

void SceneNode::setAlpha(double newAlpha) {
    for (SubMesh* subMesh : subMeshes) {
        subMesh->setTint(colour.red, colour.green, colour.blue, newAlpha);
    }
    alpha = newAlpha;
}

void SceneNode::callDrawCallbacks(int phase) {
    for (const DrawCallback& callback : drawCallbacks)
        callback.function(phase, callback.argument);
}

void SceneNode::drawOwnSubMeshes() {
    for (SubMesh* subMesh : subMeshes)
        recordSubMesh(*subMesh, drawMeshes);
}

void SceneNode::deleteReleasedChildren() {
    // Compacts in place and keeps the order, since kept never passes the read position. Example:
    // [A, B released, C] deletes B, moves C to slot 1 and resizes to 2.
    size_t kept = 0;
    for (SceneNode* child : children) {
        if (child->released) {
            delete child;
        } else {
            children[kept++] = child;
        }
    }
    children.resize(kept);
}

void SceneNode::draw() {
    // Callbacks and actions run below read this node through currentNode; a child's draw
    // overwrites it, and it is not set back.
    currentNode = this;
    glPushMatrix();
    transform.applyTransform();
    const double* scale = transform.scale;
    if (scaleChildren && transform.scaled)
        glScaled(scale[0], scale[1], scale[2]);

    // A node asked to release skips its animator and model, but it still walks its children so
    // they are torn down as well.
    if (!releaseRequested) {
        animator.update();
        if (hasModel) {
            callDrawCallbacks(1);
            if (!scaleChildren && transform.scaled) {
                glPushMatrix();
                glScaled(scale[0], scale[1], scale[2]);
                drawOwnSubMeshes();
                glPopMatrix();
            } else {
                drawOwnSubMeshes();
            }
            callDrawCallbacks(2);
        }
    }

    deleteReleasedChildren();
    if (releaseRequested && children.empty()) {
        released = true;
    } else {
        // Indexed, re-reading the size: callbacks may append children mid-walk.
        for (size_t i = 0; i < children.size(); ++i) {
            SceneNode* child = children[i];
            if (releaseRequested)
                child->releaseRequested = true;
            callDrawCallbacks(3);
            child->draw();
            callDrawCallbacks(4);
        }
    }
    glPopMatrix();
}

void enterActionState(SceneNode& node, ActionCallback callback, void* userData, double duration) {
    int32_t state = node.states.addState();
    node.states.addAction(callback, userData, duration);
    node.states.enterState(state);
}
