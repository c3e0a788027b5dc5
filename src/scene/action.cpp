/*
 * Builds actions and the states of a node state machine. An Action holds a duration, or none when
 * endless, plus a callback with either a user pointer or up to three integers and three doubles.
 * Each state has an action list and a link list at the same index; addState makes the new state
 * the one addAction and addLink append to. enterState starts every action of a state on the
 * animator, then enters each linked state of other machines, so links chain.
 */
#include "scene/action.h"

#include "scene/animator.h"

#include <cassert>
#include <cstddef>

Action makeAction(double duration) {
    Action action;
    // A duration of 0 means endless, and duration keeps its default.
    action.endless = duration == 0;
    if (!action.endless)
        action.duration = duration;
    return action;
}

Action makeAction(ActionCallback callback, void* userData, double duration) {
    Action action = makeAction(duration);
    action.setCallback(callback, userData);
    return action;
}

void Action::setCallback(ActionCallback function, void* data) {
    callback = function;
    userData = data;
}

// The numeric overloads clear userData; each with more integers calls the one with one fewer, so
// i1 to i3 are set in order and fields an overload does not take keep earlier values.
void Action::setCallback(ActionCallback function, double p1, double p2, double p3) {
    callback = function;
    userData = nullptr;
    d1 = p1;
    d2 = p2;
    d3 = p3;
}

void Action::setCallback(ActionCallback function, int32_t n1, double p1, double p2, double p3) {
    setCallback(function, p1, p2, p3);
    i1 = n1;
}

void Action::setCallback(ActionCallback function, int32_t n1, int32_t n2, double p1, double p2,
                         double p3) {
    setCallback(function, n1, p1, p2, p3);
    i2 = n2;
}

void Action::setCallback(ActionCallback function, int32_t n1, int32_t n2, int32_t n3, double p1,
                         double p2, double p3) {
    setCallback(function, n1, n2, p1, p2, p3);
    i3 = n3;
}

int32_t NodeStateMachine::addState() {
    // Both lists grow together, so a state index is valid in each.
    actions.emplace_back();
    links.emplace_back();
    editState = static_cast<int32_t>(actions.size()) - 1;
    return editState;
}

// Calls that break these preconditions are programming errors: they stop a
// debug build and are ignored in a release build.
void NodeStateMachine::addAction(const Action& action) {
    assert(editState >= 0 && "addAction before addState");
    if (editState < 0)
        return;
    actions[size_t(editState)].push_back(action);
}

void NodeStateMachine::addAction(ActionCallback callback, void* userData, double duration) {
    addAction(makeAction(callback, userData, duration));
}

void NodeStateMachine::addLink(NodeStateMachine* machine, int32_t state) {
    assert(editState >= 0 && "addLink before addState");
    if (editState < 0)
        return;
    links[size_t(editState)].push_back({machine, state});
}

void NodeStateMachine::enterState(int32_t index) {
    bool exists = index >= 0 && size_t(index) < actions.size();
    assert(exists && "enterState of a state that does not exist");
    if (!exists)
        return;
    // Actions start before linked states are entered; a linked state that does not exist is
    // skipped in a release build.
    for (const Action& action : actions[size_t(index)])
        animator->start(action);
    for (const StateLink& link : links[size_t(index)])
        link.machine->enterState(link.state);
}
