#pragma once
// The view benchmarks' world: the shipped default world loaded by the World
// module into a life view drawing in a hidden 1280 x 1024 window, working in
// a scratch folder of its own beside the build's installed program (its
// files linked, its world copied, so that nothing it does reaches them).

#include "gl3d_camera.h"
#include "life_world_view.h"
#include "window.h"

struct ViewWorld {
    // `name` names the scratch folder and the messages: the benchmark's name.
    explicit ViewWorld(const char* name);

    PlatformWindow window;
    LifeWorldView view{&window};
    bool ready = false; // the window opened and the world loaded

    GL3DLifeEngine& Engine() { return *view.Engine(); }
};

// The camera where a world starts: above the corner, looking over it.
void StartCamera(GL3DCamera& camera);
