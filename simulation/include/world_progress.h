#pragma once
#include <functional>

// Building a world (the plants' head start, placing the animals) can take
// minutes. The World module reports how far it has come through this hook;
// the program's start-up picture and Loading window show it. With no
// callback installed (the headless runner, the tests) reports cost nothing.
//
// `stage` names the step being done ("Growing plants", "Placing animals"),
// `done` of `total` units of it are finished (0 <= done <= total).
using WorldBuildProgress = std::function<void(const char* stage, int done, int total)>;

// Installs `callback` (an empty one removes it) and returns the one it
// replaces, so a window that shows progress for a while can put it back.
WorldBuildProgress SetWorldBuildProgress(WorldBuildProgress callback);

// Called by the World module while it builds a world.
void ReportWorldBuildProgress(const char* stage, int done, int total);
