#pragma once
#include "element_kind.h"

#include <cstdint>
#include <memory>

// The seam between the simulation and its 3D view. The world geometry is the
// only caller: it mirrors every graphics element into the view and forwards
// the shell's camera keys, clicks and window size. The program installs a
// factory at start-up; with none installed (the headless runner, the tests)
// elements simply have no view object.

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

    // `window` is the start-up value handed to InitGraphics, passed through.
    virtual void Initialise(void* window, int32_t worldWidth, int32_t worldHeight) = 0;
    // Returns the object's scene slot, or -1 when it could not be created.
    virtual int32_t PlaceObject(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y) = 0;
    virtual void MoveObject(int32_t slot, float x, float y) = 0;
    virtual void ResizeObject(int32_t slot, int32_t sizeClass) = 0;
    virtual void RemoveLifeObject(int32_t slot) = 0;
    virtual void RenderFrame() = 0;
    virtual void SwapBuffers() = 0;
    virtual void CameraCommand(int32_t code, int32_t step) = 0;
    virtual void WindowResized(int32_t width, int32_t height) = 0;
    virtual int32_t Click(int32_t x, int32_t y) = 0;
    virtual void SetMapMode(bool on) = 0;
    virtual void SetStatistics(int32_t animals, int32_t plants, int32_t worldAge) = 0;
    // Copies the record when one is given; answers whether an object is selected.
    virtual bool SetSelection(const CreatureInfo* info) = 0;
    // The selected object's slot, or -1.
    virtual int32_t GetSelected() = 0;
};

using WorldViewFactory = std::unique_ptr<WorldView> (*)();

// Installs the factory InitGraphics uses from then on; nullptr removes it.
void SetWorldViewFactory(WorldViewFactory factory);
