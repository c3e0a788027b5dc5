/*
 * Exercises the scene graph against a real GL context: how a released subtree is torn down, which
 * node the mouse picks, the order and GL state of the transparent pass, deferred calls, and the
 * model-view matrices nodes are drawn with. The Scene fixture writes one archive with a white
 * texture and three 10 x 10 squares: "near" at z 10, "far" at z 0, and "glass", a transparent copy
 * of "far". It puts the mouse on the screen's centre, where every square lies unless a test moves
 * it. node() builds the trees, drawAndReadCentre() repeats a frame without the swap so the back
 * buffer can be read, and the matrix helpers at the end compute expected matrices in GL's own
 * layout.
 */
#include "app/display.h"
#include "app/game_loop.h"
#include "app/input.h"
#include "app/ticks.h"
#include "resources/sub_mesh.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "support/fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Squares centred on the screen's middle at various depths, in the frame of
// a root (the eye looks at them from 100 units away).
class Scene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MeshSpec nearSquare = rectangleMesh(-5, -5, 5, 5, 10, "white");
        MeshSpec farSquare = rectangleMesh(-5, -5, 5, 5, 0, "white");
        // The glass copies the far square's vertices and texture and only marks the material
        // transparent, so its depth never tells it apart from "far".
        MeshSpec glass = farSquare;
        glass.material.transparent = true;
        writeFile("scene.pak", writePak({{"white", solidPng(2, 2, 255, 255, 255)},
                                         {"near", writeModel({nearSquare})},
                                         {"far", writeModel({farSquare})},
                                         {"glass", writeModel({glass})}}));
        // The pick and colourUnderMouse are taken here, so the unmoved squares are under the mouse
        // and a test moves the mouse or a node to get away from them.
        mouseX = display->width / 2;
        mouseY = display->height / 2;
    }

    // A pickable node gets pickableCallback before its model is added. A null model leaves a node
    // with no sub-meshes, which nothing can hit. The node is handed to the tree and never deleted
    // here.
    static SceneNode* node(const char* model, SceneNode* parent, bool pickable = false) {
        auto* made = new SceneNode;
        if (pickable)
            made->addDrawCallback(pickableCallback, 0);
        if (model != nullptr)
            made->addModel("scene.pak", model);
        parent->addChild(made);
        return made;
    }

    // Compares pointers only, so it tells whether the parent still lists this very node.
    static bool hasChild(const SceneNode* parent, const SceneNode* child) {
        const auto& list = parent->children;
        return std::find(list.begin(), list.end(), child) != list.end();
    }

    // renderFrame without the swap, so that the back buffer can be read.
    static Rgb drawAndReadCentre() {
        // Sets the frame time as a frame would, then fills both layers' records before any
        // drawing.
        frameTime = getTicks();
        walkLayer(pictureRoot, frameRecords.picture);
        walkLayer(interfaceRoot, frameRecords.interface);
        // There is only one clear here, before both layers are drawn.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawRecords(frameRecords.picture);
        drawRecords(frameRecords.interface);
        GLfloat pixel[3];
        // Reads the middle pixel as floats in the 0 to 1 range, so tests compare with colours such
        // as (0, 0, 1).
        glReadPixels(display->width / 2, display->height / 2, 1, 1, GL_RGB, GL_FLOAT, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }
};

// The chain is top, level1, level2 and a leaf, three levels below top. Release climbs one level a
// frame: the leaf in frame 1, level2 in frame 2, level1 in frame 3 and top in frame 4. Only in
// frame 5 does pictureRoot drop top from its children.
TEST_F(Scene, ReleasedSubtreeIsTornDownOneLevelAFrame) {
    SceneNode* top = node(nullptr, pictureRoot);
    SceneNode* level1 = node("far", top);
    SceneNode* level2 = node(nullptr, level1);
    node("far", level2);
    top->requestRelease();
    runFrames(3);
    EXPECT_FALSE(top->released);
    EXPECT_TRUE(top->children.front()->released);
    runFrames(1);
    EXPECT_TRUE(top->released) << "depth three is gone after four frames";
    EXPECT_TRUE(top->children.empty());
    EXPECT_TRUE(hasChild(pictureRoot, top));
    runFrames(1);
    EXPECT_FALSE(hasChild(pictureRoot, top)) << "the parent deletes it one frame later";
}

TEST_F(Scene, LoopEndsAtTheFirstTestThatFindsARootReleased) {
    // The picture root still has children, so only the interface root can be released in this one
    // frame; that is enough to end the loop.
    quitGame();
    runFrames(1);  // the interface root has no children: released at once
    EXPECT_TRUE(interfaceRoot->released);
    EXPECT_FALSE(gameRunning());
}

TEST_F(Scene, NearerNodeWinsThePick) {
    // The far square is registered first, so the near one at z 10, closer to the eye, wins by
    // depth and not by order.
    node("far", pictureRoot, true);
    SceneNode* nearer = node("near", pictureRoot, true);
    runFrames(1);
    EXPECT_EQ(picker.hoveredNode, nearer);
}

TEST_F(Scene, EqualDepthKeepsTheFirstRegistered) {
    // A later node at the same depth does not take the hover from the earlier one.
    SceneNode* first = node("far", pictureRoot, true);
    node("far", pictureRoot, true);
    runFrames(1);
    EXPECT_EQ(picker.hoveredNode, first);
}

TEST_F(Scene, UndrawnNodeIsPickedAndNodeWithoutModelNever) {
    // This node has no model, so it can never be picked even though it is pickable.
    node(nullptr, pictureRoot, true);
    SceneNode* hidden = node("far", pictureRoot, true);
    hidden->drawMeshes = false;
    runFrames(1);
    EXPECT_EQ(picker.hoveredNode, hidden);
    // The hidden square is picked but not drawn, so the centre keeps the cleared black.
    EXPECT_EQ(colourUnderMouse, (Rgb{0, 0, 0})) << "not drawn";

    // The squares span 10 units around the centre, so x 5 lies outside every one of them.
    mouseX = 5;  // away from every node
    runFrames(1);
    EXPECT_EQ(picker.hoveredNode, nullptr);
}

TEST_F(Scene, HoverIsSeenByHandlersOneFrameLater) {
    static int hoveredCalls = 0;
    hoveredCalls = 0;
    SceneNode* button = node("far", pictureRoot, true);
    // The watch action counts each frame in which isHovered() is true. After frame 1 the count is
    // still 0, because the pick made in that frame only reaches handlers in frame 2.
    button->states.addState();
    Action watch = makeAction(0);
    watch.setCallback([](void*) { hoveredCalls += isHovered() ? 1 : 0; }, nullptr);
    button->states.addAction(watch);
    button->states.enterState(0);
    runFrames(1);
    EXPECT_EQ(hoveredCalls, 0);
    runFrames(1);
    EXPECT_EQ(hoveredCalls, 1);
}

TEST_F(Scene, TransparentSubMeshesAreDrawnAfterThePictureLayerInTheOrderMet) {
    // An opaque black backdrop, drawn at once like the game's background.
    SceneNode* backdrop = node("far", pictureRoot);
    // At z -10 the backdrop lies behind both panes, and black makes each blend easy to work out.
    backdrop->transform.setPosition(0, 0, -10);
    backdrop->setColour(0, 0, 0);
    SceneNode* red = node("glass", pictureRoot);
    red->setColour(1, 0, 0);
    red->setAlpha(0.5);
    SceneNode* green = node("glass", pictureRoot);
    green->setColour(0, 1, 0);
    green->setAlpha(0.5);
    runFrames(1);
    // Red is blended first over black, giving (0.5, 0, 0); green at alpha 0.5 over that gives
    // (0.25, 0.5, 0). A different order would give green 0.25 and red 0.5.
    EXPECT_NEAR(colourUnderMouse.red, 0.25, 0.01);
    EXPECT_NEAR(colourUnderMouse.green, 0.5, 0.01);
    // The deferred list is empty again once the frame has been drawn.
    EXPECT_TRUE(deferredSubMeshes.empty());
}

TEST_F(Scene, DeferredPassRestoresLightingAndWritesNoDepth) {
    SceneNode* glass = node("glass", pictureRoot);
    glass->transform.setPosition(0, 0, 10);
    // With no setAlpha the glass stays opaque, so the lit value shows later: 0.5 x 1.02 = 0.51,
    // which is about 130 / 255.
    glass->setColour(0.5, 0.5, 0.5);  // opaque: shows the lit colour, 1.02 x 0.5
    SceneNode* behind = node("far", interfaceRoot);
    behind->setColour(0, 0, 1);
    // The glass at z 10 is nearer than the interface square at z 0, yet the blue shows, so the
    // glass wrote no depth.
    Rgb centre = drawAndReadCentre();
    EXPECT_EQ(centre, (Rgb{0, 0, 1})) << "the glass left no depth behind";
    // After the frame, lighting and blending are off again and depth testing and depth writes are
    // on, so the next frame starts from the state the opaque pass expects.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    // With the interface square hidden, a full frame shows the glass itself in colourUnderMouse.
    interfaceRoot->children.front()->drawMeshes = false;
    runFrames(1);
    EXPECT_NEAR(colourUnderMouse.red, 130 / 255.0, 0.003) << "drawn lit";
}

TEST_F(Scene, ColourReadBackIgnoresTheInterfaceLayer) {
    node("far", pictureRoot)->setColour(1, 0, 0);
    node("near", interfaceRoot)->setColour(0, 1, 0);
    runFrames(1);
    // The green interface square is nearer and drawn later, yet the read-back still shows red, so
    // colourUnderMouse covers only the picture layer.
    EXPECT_EQ(colourUnderMouse, (Rgb{1, 0, 0}));
}

TEST_F(Scene, UntintedSubMeshAfterATintedOneShowsItsOwnTexels) {
    // The tinted opaque square and the blue glass are moved 20 units to each side. Only untinted
    // sub-meshes stay at the centre, so any tint that leaks from an earlier sub-mesh would turn
    // the white pixel.
    SceneNode* tinted = node("far", pictureRoot);
    tinted->setColour(1, 0, 0);
    tinted->transform.setPosition(-20, 0, 0);
    node("far", pictureRoot);  // untinted: white texels, drawn white
    SceneNode* glass = node("glass", pictureRoot);
    glass->setColour(0, 0, 1);
    glass->transform.setPosition(20, 0, 0);
    node("glass", pictureRoot)->transform.setPosition(0, 0, 1);
    runFrames(2);
    EXPECT_EQ(colourUnderMouse, (Rgb{1, 1, 1}));
}

TEST_F(Scene, SetAlphaShowsOnlyOnTransparentMaterials) {
    SceneNode* opaque = node("far", pictureRoot);
    opaque->setColour(1, 0, 0);
    // The material is opaque, so the 0.5 alpha must leave the red at full strength.
    opaque->setAlpha(0.5);
    runFrames(1);
    EXPECT_EQ(colourUnderMouse, (Rgb{1, 0, 0}));
}

// Indexed by the action's i1 slot; each entry holds the frameNumber in which noteFrame ran for
// that slot.
int deferredFrame[2];
int frameNumber = 0;
void noteFrame(void*) {
    deferredFrame[currentAction->i1] = frameNumber;
}
void deferFromHere(void*) {
    // Queues noteFrame under the same slot, so the two scheduler nodes can be told apart.
    runDeferred(noteFrame, currentAction->i1);
}

TEST_F(Scene, DeferredCallsRunThisFrameOrTheNext) {
    auto scheduler = [](int slot) {
        auto* made = new SceneNode;
        made->states.addState();
        Action once = makeAction(-1);
        once.setCallback(deferFromHere, slot, 0.0, 0.0, 0.0);
        made->states.addAction(once);
        made->states.enterState(0);
        return made;
    };
    // Before the dialog host in the picture layer, like the game-screen controls.
    pictureRoot->children.insert(pictureRoot->children.begin(), scheduler(0));
    interfaceRoot->addChild(scheduler(1));
    // -1 marks a slot whose deferred call never ran.
    deferredFrame[0] = deferredFrame[1] = -1;
    // frameNumber is set before each frame, so noteFrame records which of frames 1 to 3 it ran in.
    // The picture slot runs in frame 1 and the interface slot, queued after that frame's deferred
    // calls have run, in frame 2.
    for (frameNumber = 1; frameNumber <= 3; ++frameNumber)
        runFrames(1);
    EXPECT_EQ(deferredFrame[0], 1);
    EXPECT_EQ(deferredFrame[1], 2);
    EXPECT_EQ(dialogHost->children.size(), 2u) << "hosts stay until something releases them";
}

// Column-major 4 x 4 matrices, as GL keeps them.
using Matrix = std::array<double, 16>;

Matrix identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
// Element (row, column) is at column * 4 + row. Each product element sums a(row, k) x b(k,
// column), so in a * b the matrix b acts on a vertex first.
Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 4; ++k)
                product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
        }
    }
    return product;
}
Matrix translation(double x, double y, double z) {
    Matrix m = identity();
    // The offset goes in the fourth column, elements 12 to 14, as in glTranslated.
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}
Matrix scaling(double x, double y, double z) {
    Matrix m = identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}
// A turn of `degrees` about axis 0 (x), 1 (y) or 2 (z).
Matrix turn(int axis, double degrees) {
    const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    // For axis 0, a is y and b is z: the y axis goes to (0, c, s) and the z axis to (0, -s, c),
    // the same turning sense as glRotated.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane it turns
    Matrix m = identity();
    m[a * 4 + a] = c;
    m[a * 4 + b] = s;
    m[b * 4 + a] = -s;
    m[b * 4 + b] = c;
    return m;
}

void expectMatrix(const double* actual, const Matrix& expected, const char* which) {
    for (int i = 0; i < 16; ++i) {
        // A NaN never compares near, so an expected NaN only demands a NaN in the same element.
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << which << " element " << i;
        } else {
            EXPECT_NEAR(actual[i], expected[i], 1e-4) << which << " element " << i;
        }
    }
}

// The model-view matrix a node's own sub-meshes and its child's sub-meshes
// are drawn with, read back from GL, for each kind of node transform.
TEST_F(Scene, NodeTransformsReachTheModelViewMatrixAsIssued) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        void (*set)(SceneNode& node);
        // The expected matrices come before the base, the 100-unit step away from the eye, is put
        // in front of them.
        Matrix own, child;  // after the frame's 100 units in front of the eye
    };
    // Read right to left: the turn about z acts on a vertex first, then y, then x, then the move
    // to (1, 2, 3).
    const Matrix placed = translation(1, 2, 3) * turn(0, 10) * turn(1, 20) * turn(2, 30);
    const Case cases[] = {
        {"position, then the turns about x, y and z",
         [](SceneNode& n) { n.transform.setPosition(1, 2, 3).setRotation(10, 20, 30); }, placed,
         placed},
        {"a scale for the node's own meshes", [](SceneNode& n) { n.transform.setScale(2, 3, 4); },
         scaling(2, 3, 4), identity()},
        {"a scale for the whole subtree",
         [](SceneNode& n) {
             n.transform.setScale(2, 3, 4);
             n.scaleChildren = true;
         },
         scaling(2, 3, 4), scaling(2, 3, 4)},
        {"setScale(1, 1, 1) for the own meshes",
         [](SceneNode& n) { n.transform.setScale(5, 5, 5).setScale(1, 1, 1); }, identity(),
         identity()},
        {"scaleBy adds to the scale", [](SceneNode& n) { n.transform.scaleBy(0.1, 0.1, 0.1); },
         scaling(1.1, 1.1, 1.1), identity()},
        {"a NaN position still translates",
         [](SceneNode& n) { n.transform.setPosition(std::nan(""), 0, 0); }, translation(nan, 0, 0),
         translation(nan, 0, 0)},
        {"a billboard keeps the place and drops the turns for its own meshes",
         [](SceneNode& n) {
             n.transform.setPosition(1, 2, 3).setRotation(10, 20, 30);
             n.addDrawCallback(billboardCallback, 0);
         },
         translation(1, 2, 3), placed},
    };
    const Matrix base = translation(0, 0, -100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh parent and child, so no earlier setter's state carries over.
        SceneNode* parent = node("far", pictureRoot);
        SceneNode* child = node("far", parent);
        // Only the parent is changed; the child shows what the parent passes down to its subtree.
        c.set(*parent);
        runFrames(1);
        expectMatrix(parent->subMeshes.front()->drawn.modelView, base * c.own, "own");
        expectMatrix(child->subMeshes.front()->drawn.modelView, base * c.child, "child");
        // A parent with one child is torn down in two frames and dropped by pictureRoot in the
        // third, so three frames leave no trace before the next case.
        parent->requestRelease();
        runFrames(3);
    }
}

}  // namespace
