#pragma once
#include "world.h"
#include "world_params.h"

#include <cstdint>
#include <functional>
#include <string>

// What the shell asks of the World module, as a table. The main program
// fills it with the module's operations (UseWorldModule, in the program
// itself); tests fill it with their own, so dialogs, the timer and the main
// loop can be driven without a world. An entry left empty must not be
// called: each test installs what its path uses.
struct WorldActions {
    std::function<void()> init; // after the view is open (view_actions.h)
    std::function<void()> start;
    std::function<void(const WorldParams* params)> newWorld; // nullptr: from the defaults
    // The world being built stops growing and is finished as far as it came.
    std::function<void()> stopBuilding;
    // Refuses a file it cannot load whole (the running world stays); then
    // loadProblem says why.
    std::function<bool(const char* name)> load;
    std::function<std::string()> loadProblem;
    std::function<bool(const char* name)> save;
    std::function<void(int32_t n)> setGraphicsUpdate;
    std::function<RoundEvent()> step;
    // What the view shows of the round just stepped (World_FrameDue,
    // World_InfoDue).
    std::function<bool()> frameDue;
    std::function<bool()> infoDue;
    // The view's statistics and selected creature brought up to date.
    std::function<void()> updateInfo;
    std::function<void()> shutdown;
};

// The table the shell calls through.
WorldActions& ShellWorld();
