/*
 * Builds the painting brush as a handle node under the current node, with a bristles child. Each
 * frame the handle follows the mouse at a fixed depth. The bristles take the current paint colour
 * and shrink a little while no paint is selected.
 */
#include "game/brush.h"

#include "app/display.h"
#include "app/input.h"
#include "game/palette.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"

namespace {

constexpr float kBrushDepth = -17;

}  // namespace

void buildBrush(void*) {
    auto* handle = new SceneNode;
    handle->addModel("interface.pak", "kist_ruchka");
    handle->transform.setRotation(-125, 0, 180);
    enterActionState(*handle, brushFollow);
    currentNode->addChild(handle);

    auto* bristles = new SceneNode;
    bristles->addModel("interface.pak", "kist_vors_color");
    enterActionState(*bristles, brushTint);
    handle->addChild(bristles);
}

void brushFollow(void*) {
    // Maps mouseX from 0..width onto -1..1, then scales by the edge distance at the brush depth;
    // mouseX at width/2 gives x = 0.
    double x = -display->screenEdgeX(kBrushDepth) * (2.0 * mouseX / display->width - 1);
    double y = display->screenEdgeY(kBrushDepth) * (2.0 * mouseY / display->height - 1);
    currentNode->transform.setPosition(x, y, 100 + kBrushDepth);
}

void brushTint(void*) {
    currentNode->setColour(currentPaint.red, currentPaint.green, currentPaint.blue);
    if (noPaintSelected) {
        currentNode->transform.setScale(0.92, 0.92, 1);
    } else {
        currentNode->transform.setScale(1, 1, 1);
    }
}
