#pragma once
// The view seam's implementation for the program: the world geometry's view
// operations carried out by a GL3DLifeEngine. Zoetropica installs its
// factory at start-up.

#include "life_engine.h"
#include "world_view.h"

#include <memory>

class LifeWorldView : public WorldView {
public:
    // Leaving the full-screen map draws every round again.
    void Initialise(void* window, int32_t worldWidth, int32_t worldHeight) override;
    int32_t PlaceObject(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y) override
    {
        return engine_.PlaceObject(kind, sizeClass, x, y);
    }
    void MoveObject(int32_t slot, float x, float y) override { engine_.MoveObject(slot, x, y); }
    void ResizeObject(int32_t slot, int32_t sizeClass) override { engine_.ResizeObject(slot, sizeClass); }
    void RemoveLifeObject(int32_t slot) override { engine_.RemoveLifeObject(slot); }
    void RenderFrame() override { engine_.RenderFrame(); }
    void SwapBuffers() override { engine_.SwapBuffers(); }
    void CameraCommand(int32_t code, int32_t step) override { engine_.CameraCommand(code, step); }
    void WindowResized(int32_t width, int32_t height) override { engine_.WindowResized(width, height); }
    int32_t Click(int32_t x, int32_t y) override { return engine_.Click(x, y); }
    void SetMapMode(bool on) override { engine_.SetMapMode(on); }
    void SetStatistics(int32_t animals, int32_t plants, int32_t worldAge) override
    {
        engine_.SetStatistics(animals, plants, worldAge);
    }
    bool SetSelection(const CreatureInfo* info) override
    {
        if (info == nullptr)
            return engine_.SetSelection(nullptr);
        const LifeSelection record{info->age, info->energy, info->generation, info->size, info->kind};
        return engine_.SetSelection(&record);
    }
    int32_t GetSelected() override { return engine_.GetSelected(); }

    GL3DLifeEngine& Engine() { return engine_; }

private:
    GL3DLifeEngine engine_;
};


std::unique_ptr<WorldView> MakeLifeWorldView();
