/*
 * Builds the palette of paint tubes and runs each tube's animations and clicks. buildPalette
 * places one slot per paint in one of two layouts: numbered paints at heights chosen by
 * paintCount, or the eighteen free paints, whose colours it also registers as defaults in
 * progressBook. Each slot's tubeBuilder action rebuilds its tube whenever progressBook's colour
 * for that paint changes. A tube's state 0 runs tubeBehaviour (hover growth, clicks and
 * celebration bursts) beside tubeAppear, and states 1 and 2 play the select and wrong-hint pulses.
 * A click writes the chosen paint into the shared globals below, which resetPalette clears.
 */
#include "game/palette.h"

#include "app/input.h"
#include "audio/sound_mixer.h"
#include "game/colouring.h"
#include "game/game_screen.h"
#include "game/page_builder.h"
#include "game/progress_book.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"

#include <cmath>
#include <cstdlib>
#include <string>

// The paint the player last clicked, its zero-based number, and whether none has been picked yet.
// tubeBehaviour sets them and resetPalette clears them.
Rgb currentPaint{0, 0, 0};
int32_t currentPaintNumber = 0;
bool noPaintSelected = true;
// Only resetPalette touches this here, setting it back to nullptr.
SceneNode* paletteNode = nullptr;

namespace {

struct SlotPlace {
    double x, y, z;
};

// Numbered slots all share one x and z; only the height changes, taken from the column that
// matches paintCount.
constexpr double kNumberedX = -9.857;
constexpr double kNumberedZ = 77;
constexpr double kNumberedY7[] = {3.929, 2.576, 1.224, -0.129, -1.482, -2.835, -4.188};
constexpr double kNumberedY8[] = {4.956, 3.569, 2.182, 0.795, -0.592, -1.979, -3.366, -4.753};
// The nine-row column also serves any paintCount other than 7 or 8, so with five paints the first
// five heights are used.
constexpr double kNumberedY9[] = {5.282,  3.929,  2.576,  1.224, -0.129,
                                  -1.482, -2.835, -4.188, -5.541};

// Free mode always shows this many tubes, in two columns of nine.
constexpr int32_t kFreePaints = 18;
struct FreePaint {
    SlotPlace place;
    uint8_t red, green, blue;
};
// Positions alternate between x -11.54 and x -9.983, with the right column 0.149 higher; rows step
// down by about 1.426. Channels are 0..255 and are scaled by freePaintColour.
constexpr FreePaint kFreePalette[kFreePaints] = {
    {{-11.54, 5.426, 75}, 255, 255, 255}, {{-9.983, 5.575, 75}, 255, 255, 0},
    {{-11.54, 4.0, 75}, 255, 204, 51},    {{-9.983, 4.149, 75}, 255, 153, 0},
    {{-11.54, 2.575, 75}, 255, 0, 0},     {{-9.983, 2.724, 75}, 255, 102, 102},
    {{-11.54, 1.149, 75}, 255, 204, 204}, {{-9.983, 1.298, 75}, 204, 0, 204},
    {{-11.54, -0.277, 75}, 153, 51, 204}, {{-9.983, -0.128, 75}, 0, 0, 255},
    {{-11.54, -1.703, 75}, 102, 0, 153},  {{-9.983, -1.554, 75}, 0, 204, 255},
    {{-11.54, -3.128, 75}, 0, 204, 153},  {{-9.983, -2.979, 75}, 102, 153, 102},
    {{-11.54, -4.554, 75}, 204, 204, 0},  {{-9.983, -4.405, 75}, 153, 204, 0},
    {{-11.54, -5.98, 75}, 102, 102, 0},   {{-9.983, -5.831, 75}, 51, 51, 51},
};

// Euler angles for setRotation; numbered and free tubes lean differently.
constexpr double kTubeRotationNumbers[3] = {-26.553, 70.428, 52.833};
constexpr double kTubeRotationFree[3] = {39.716, 35.708, 89.14};
// Scale a hovered tube grows to; the select pulse also oscillates around it.
constexpr double kHoverScale = 1.2;
constexpr int kClickBubbles = 20;
constexpr int kBurstBubbles = 50;

// `paint` is zero-based and must stay below the column's length. buildPalette's cap of nine keeps
// it inside the nine-row column.
SlotPlace numberedPlace(int32_t paint) {
    const double* column = paintCount == 7   ? kNumberedY7
                           : paintCount == 8 ? kNumberedY8
                                             : kNumberedY9;
    return {kNumberedX, column[paint], kNumberedZ};
}

// The free paints' channels are divided by 256, so paint 0 is an off-white,
// an ordinary colour and not the exact white that means "unpainted".
Rgb freePaintColour(const FreePaint& paint) {
    // For example, {255, 153, 0} becomes {0.996, 0.598, 0}.
    return {paint.red / 256.0, paint.green / 256.0, paint.blue / 256.0};
}

// Each slot has one state holding a tubeBuilder action. The arguments land in i1, i2 and d1..d3 as
// tubeBuilder reads them: i2 = 1 marks the first run, which builds a tube without comparing
// colours or releasing an older tube.
void addSlot(SceneNode* container, int32_t paint, const SlotPlace& place) {
    auto* slot = new SceneNode;
    slot->transform.setPosition(place.x, place.y, place.z);
    slot->transform.setRotation(-90, 0, 0);
    slot->states.addState();
    Action builder = makeAction(0);
    builder.setCallback(tubeBuilder, paint, 1, 0.0, 0.0, 0.0);
    slot->states.addAction(builder);
    slot->states.enterState(0);
    container->addChild(slot);
}

// d1..d3 carry the colour the tube was built with, stored by tubeBuilder and handed to
// tubeBehaviour.
Rgb actionColour(const Action& action) {
    return {action.d1, action.d2, action.d3};
}

// Tube and ribbon always get the same scale; every tube animation here goes through these two
// helpers, so the two stay in step.
void setScaleOf(SceneNode& tube, SceneNode& ribbon, double x, double y, double z) {
    tube.transform.setScale(x, y, z);
    ribbon.transform.setScale(x, y, z);
}

void addScaleOf(SceneNode& tube, SceneNode& ribbon, double delta) {
    tube.transform.scaleBy(delta, delta, delta);
    ribbon.transform.scaleBy(delta, delta, delta);
}

// randomBelow(5) gives 0..4, so this names one of buble1..buble5.
std::string randomBubbleModel() {
    return "buble" + std::to_string(randomBelow(5) + 1);
}

Action stockAction(ActionCallback callback, int32_t axis, double a, double b, double c) {
    Action action = makeAction(0);
    action.setCallback(callback, axis, a, b, c);
    return action;
}

// Adds 20 bubbles as children of the tube, starting at z 3.1 in the tube's space. The integer
// divisions give the oscillation amounts 0..1 and 0..4 and x/y drifts of -2..1. The z drift is
// (0..5 + 2) * 1.4, that is 2.8..9.8. Each bubble shrinks and closes after 700.
void releaseClickBubbles(SceneNode& tube, const Rgb& colour) {
    for (int i = 0; i < kClickBubbles; ++i) {
        auto* bubble = new SceneNode;
        bubble->addModel("interface.pak", randomBubbleModel().c_str());
        bubble->setColour(colour.red, colour.green, colour.blue);
        bubble->addDrawCallback(billboardCallback, 0);
        bubble->transform.setPosition(0, 0, 3.1);
        NodeStateMachine& states = bubble->states;
        states.addState();
        states.addAction(clickBubbleShrink);
        for (int32_t axis = 0; axis < 3; ++axis) {
            states.addAction(stockAction(oscillateAction, axis, randomBelow(20) / 10,
                                         randomBelow(50) / 10, 0.0));
        }
        Action close = makeAction(0);
        close.setCallback(closeAfterAction, 700.0, 0.0, 0.0);
        states.addAction(close);
        for (int32_t axis = 0; axis < 2; ++axis) {
            states.addAction(stockAction(driftAction, axis, -(2 - randomBelow(40) / 10), 0.0, 0.0));
        }
        states.addAction(stockAction(driftAction, 2, (randomBelow(60) / 10 + 2) * 1.4, 0.0, 0.0));
        states.enterState(0);
        tube.addChild(bubble);
    }
}

// Clearing the pending flag first means only one tube fires per timer tick. The next celebration
// number is drawn at random from the queue and erased, so no number is drawn twice. Without
// pageNode, the flag stays cleared and no timer is added, so the chain of bursts stops.
void releaseCelebrationBurst(const Rgb& colour) {
    celebrationPending = false;
    --celebrationBurstsLeft;
    if (!celebrationQueue.empty()) {
        auto index = size_t(randomBelow(int32_t(celebrationQueue.size())));
        celebrationNumber = celebrationQueue[index];
        celebrationQueue.erase(celebrationQueue.begin() + std::ptrdiff_t(index));
    }
    if (pageNode == nullptr)
        return;
    auto* timer = new SceneNode;
    // After 200 this timer sets celebrationPending again, letting the tube with the newly drawn
    // number fire the next burst.
    enterActionState(*timer, burstTimer);
    pageNode->addChild(timer);
    for (int i = 0; i < kBurstBubbles; ++i) {
        auto* bubble = new SceneNode;
        bubble->addModel("interface.pak", randomBubbleModel().c_str());
        bubble->setColour(colour.red, colour.green, colour.blue);
        bubble->addDrawCallback(billboardCallback, 0);
        // x spans -5..10.4 (randomBelow(78) / 5 - 5) and z spans -6.35..7.05; every bubble starts
        // at y -77.
        bubble->transform.setPosition(randomBelow(78) / 5.0 - 5.0, -77.0,
                                      randomBelow(68) / 5.0 - 6.35);
        bubble->states.addState();
        Action rise = makeAction(0);
        // Each bubble lives 700..1299, the value celebrationBubble reads as d1.
        rise.setCallback(celebrationBubble, randomBelow(600) + 700.0, 0.0, 0.0);
        bubble->states.addAction(rise);
        bubble->states.enterState(0);
        pageNode->addChild(bubble);
    }
}

// The tube model carries a ribbon child in the paint's colour. In numbered mode the ribbon also
// carries the label model tubik1, tubik2 and so on, numbered paint + 1. tubeBehaviour gets the
// one-based number paint + 1, so the value 0, which wrongHintNumber is reset to, never matches a
// tube. State order matters: tubeBehaviour enters states 1 and 2 by index.
SceneNode* buildTube(int32_t paint, const Rgb& colour) {
    bool numbers = progressBook->numberMode;
    auto* tube = new SceneNode;
    auto* ribbon = new SceneNode;
    ribbon->scaleChildren = true;
    ribbon->addModel("interface.pak", "lenta");
    ribbon->setColour(colour.red, colour.green, colour.blue);
    tube->addChild(ribbon);
    if (numbers) {
        auto* label = new SceneNode;
        label->addModel("interface.pak", ("tubik" + std::to_string(paint + 1)).c_str());
        ribbon->addChild(label);
    }
    const double* rotation = numbers ? kTubeRotationNumbers : kTubeRotationFree;
    tube->transform.setRotation(rotation[0], rotation[1], rotation[2]);
    tube->addDrawCallback(pickableCallback, 0);
    tube->addModel("interface.pak", "tubik_no_num");

    NodeStateMachine& states = tube->states;
    states.addState();
    Action behaviour = makeAction(0);
    behaviour.setCallback(tubeBehaviour, paint + 1, colour.red, colour.green, colour.blue);
    behaviour.userData = ribbon;
    states.addAction(behaviour);
    states.addAction(tubeAppear, ribbon);
    for (ActionCallback pulse : {tubeSelectPulse, tubeWrongPulse}) {
        states.addState();
        states.addAction(pulse, ribbon);
    }
    states.enterState(0);
    return tube;
}

}  // namespace

// For n <= 0 this returns 0 and skips rand(); otherwise it returns a value in [0, n).
int32_t randomBelow(int32_t n) {
    return n > 0 ? std::rand() % n : 0;
}

// Runs as a callback, with currentNode set to the palette container. Numbered mode adds at most
// nine slots, the length of the longest height column.
void buildPalette(void*) {
    SceneNode* container = currentNode;
    if (progressBook->numberMode) {
        for (int32_t paint = 0; paint < paintCount && paint < 9; ++paint) {
            addSlot(container, paint, numberedPlace(paint));
        }
        return;
    }
    for (int32_t paint = 0; paint < kFreePaints; ++paint) {
        progressBook->setDefaultPaint(paint, freePaintColour(kFreePalette[paint]));
        addSlot(container, paint, kFreePalette[paint].place);
    }
}

// Runs every frame in its slot. A paint with no colour reads as kWhite. The first run (i2 = 1)
// clears the flag and builds; later runs return early while the colour is unchanged. Otherwise
// they release the old tube kept in userData and build a new one, which replays tubeAppear.
void tubeBuilder(void*) {
    Action& action = *currentAction;
    int32_t paint = action.i1;
    Rgb colour = progressBook->paintColour(paint).value_or(kWhite);
    if (action.i2 == 0) {
        if (colour == actionColour(action))
            return;
        static_cast<SceneNode*>(action.userData)->requestRelease();
    } else {
        action.i2 = 0;
    }
    SceneNode* slot = currentNode;
    SceneNode* tube = buildTube(paint, colour);
    action.userData = tube;
    action.d1 = colour.red;
    action.d2 = colour.green;
    action.d3 = colour.blue;
    slot->addChild(tube);
}

// action.time is reset to 0 on each call, so it holds the time since the previous frame. The scale
// moves by time / 300 per call, so growing from 1 to 1.2 takes about 60 in total. The celebration
// check runs whether or not the tube is hovered.
void tubeBehaviour(void*) {
    Action& action = *currentAction;
    SceneNode& tube = *currentNode;
    SceneNode& ribbon = *static_cast<SceneNode*>(action.userData);
    int32_t number = action.i1;
    if (celebrationPending && number == celebrationNumber && celebrationBurstsLeft != 0) {
        releaseCelebrationBurst(actionColour(action));
    }
    if (!isHoveredOutsideDialogs()) {
        if (tube.transform.scaleX() > 1) {
            addScaleOf(tube, ribbon, -action.time / 300);
            if (tube.transform.scaleX() <= 1)
                setScaleOf(tube, ribbon, 1, 1, 1);
        }
        action.time = 0;
        // The wrong-hint pulse plays only while the tube is not hovered; clearing the number makes
        // it play once.
        if (number == wrongHintNumber) {
            wrongHintNumber = 0;
            tube.states.enterState(2);
        }
        return;
    }
    if (tube.transform.scaleX() < kHoverScale) {
        addScaleOf(tube, ribbon, action.time / 300);
        if (tube.transform.scaleX() >= kHoverScale) {
            setScaleOf(tube, ribbon, kHoverScale, kHoverScale, kHoverScale);
        }
    }
    action.time = 0;
    if (!leftPressed)
        return;
    soundMixer->play("banka.wav", false);
    releaseClickBubbles(tube, actionColour(action));
    noPaintSelected = false;
    // The tube number is one-based, so subtracting 1 gives the zero-based paint index stored for
    // the rest of the game.
    currentPaintNumber = number - 1;
    currentPaint = actionColour(action);
    tube.states.enterState(1);
}

void tubeAppear(void*) {
    Action& action = *currentAction;
    SceneNode& ribbon = *static_cast<SceneNode*>(action.userData);
    double t = action.time;
    if (t <= 700) {
        // Quarter sine ease over 700: at t = 350 the scale is sin(pi/4), about 0.707.
        double scale = std::sin(t * (M_PI / 2) / 700);
        setScaleOf(*currentNode, ribbon, scale, scale, scale);
    } else {
        setScaleOf(*currentNode, ribbon, 1, 1, 1);
        finishAction();
    }
}

void tubeSelectPulse(void*) {
    Action& action = *currentAction;
    SceneNode& ribbon = *static_cast<SceneNode*>(action.userData);
    double t = action.time;
    if (t <= 300) {
        // One full sine period over 300: x and y dip by up to 0.03 while z grows by up to 0.04,
        // and the tube ends at the hover scale.
        double s = std::sin(2 * M_PI * t / 300);
        setScaleOf(*currentNode, ribbon, 1.2 - 0.03 * s, 1.2 - 0.03 * s, 1.2 + 0.04 * s);
    } else {
        setScaleOf(*currentNode, ribbon, kHoverScale, kHoverScale, kHoverScale);
        finishAction();
    }
}

void tubeWrongPulse(void*) {
    Action& action = *currentAction;
    SceneNode& ribbon = *static_cast<SceneNode*>(action.userData);
    double t = action.time;
    if (t <= 400) {
        // At t = 100 the scale is 0.93; at t = 300 it is 1.07; at t = 400 it is back to 1.
        double scale = 1 - 0.07 * std::sin(2 * M_PI * t / 400);
        setScaleOf(*currentNode, ribbon, scale, scale, scale);
    } else {
        setScaleOf(*currentNode, ribbon, 1, 1, 1);
        finishAction();
    }
}

void clickBubbleShrink(void*) {
    // 0.39 at t = 0 and 0.09 at t = 700, when the bubble's close action ends it.
    double scale = (1.3 - currentAction->time / 700) * 0.3;
    currentNode->transform.setScale(scale, scale, scale);
}

// Waits 200, then re-arms the celebration and removes its own node.
void burstTimer(void*) {
    if (currentAction->time <= 200)
        return;
    celebrationPending = true;
    currentNode->requestRelease();
}

// Grows linearly to 0.3 over its life and fades over the last 40 percent. With life 1000 and t =
// 800, the alpha is 1 - 200 / 400 = 0.5.
void celebrationBubble(void*) {
    double t = currentAction->time;
    double life = currentAction->d1;
    if (t > 0.6 * life)
        currentNode->setAlpha(1 - (t - 0.6 * life) / (0.4 * life));
    if (t < life) {
        double scale = 0.3 * t / life;
        currentNode->transform.setScale(scale, scale, scale);
    } else {
        currentNode->requestRelease();
    }
}

void resetPalette() {
    currentPaint = {0, 0, 0};
    currentPaintNumber = 0;
    noPaintSelected = true;
    paletteNode = nullptr;
}
