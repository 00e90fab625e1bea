#pragma once
#include "element_kind.h"

#include <cstdint>

// The seam between the simulation and its 3D view: the world geometry tells
// the view of each world it builds and of every element it places, moves,
// resizes and removes, and the World module asks which object the view has
// selected and sends that creature's facts. Frames, the camera, clicks and
// the window are the program's business with its view, not the simulation's.
// The program installs its view at start-up; with none installed (the
// headless runner, the tests) elements simply have no view object.

// Facts about the selected creature for the view's information panel.
struct CreatureInfo {
    float age = -1.0f;
    float energy = -1.0f;
    int32_t generation = -1;
    int32_t size = 0;
    ElementKind kind = kKindBlock;
};

class WorldView {
public:
    virtual ~WorldView() = default;

    // A world of that size (world units) begins; its elements follow.
    virtual void WorldBegins(int32_t worldWidth, int32_t worldHeight) = 0;
    // The world's objects were all removed, and the world is gone.
    virtual void WorldEnds() = 0;
    // Returns the object's scene slot, or -1 when it could not be created.
    virtual int32_t PlaceObject(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y) = 0;
    virtual void MoveObject(int32_t slot, float x, float y) = 0;
    virtual void ResizeObject(int32_t slot, int32_t sizeClass) = 0;
    virtual void RemoveLifeObject(int32_t slot) = 0;
    // The selected object's slot, or -1.
    virtual int32_t SelectedSlot() = 0;
    virtual void ShowSelection(const CreatureInfo& info) = 0;
};

// Installs the view that the worlds built from then on are shown in (nullptr:
// none). The caller keeps it alive until the last of them is shut down.
void SetWorldView(WorldView* view);
