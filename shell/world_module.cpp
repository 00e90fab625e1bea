#include "world_module.h"

#include "geometry.h"
#include "world.h"
#include "world_actions.h"

void UseWorldModule()
{
    WorldActions& world = ShellWorld();
    world.init = World_Init;
    world.start = World_Start;
    world.newWorld = World_New;
    world.load = World_Load;
    world.save = World_Save;
    world.setGraphicsUpdate = World_SetGraphicsUpdate;
    world.step = World_Step;
    world.drawGraphics = DrawGraphics;
    world.updateInfo = World_UpdateInfo;
    world.shutdown = World_Shutdown;
}
