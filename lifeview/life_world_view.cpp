#include "life_world_view.h"

#include "world.h"

void LifeWorldView::Initialise(void* window, int32_t worldWidth, int32_t worldHeight)
{
    engine_.SetLeaveMapHandler([] { World_SetGraphicsUpdate(1); });
    engine_.Initialise(static_cast<PlatformWindow*>(window), worldWidth, worldHeight);
}

std::unique_ptr<WorldView> MakeLifeWorldView()
{
    return std::make_unique<LifeWorldView>();
}
