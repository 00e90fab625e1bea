/*
 * Saves and restores the state of the simulation's modules, then the pond traffic and the random
 * state. Both functions must keep the same order.
 */
#include "world_state.h"

#include "animals.h"
#include "blocks.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"
#include "pond_file.h"
#include "random.h"

void SaveModuleStates(StateWriter& out)
{
    SaveGridState(out);
    SaveBlocksState(out);
    SavePlantsState(out);
    SaveNetsState(out);
    SaveAnimalsState(out);
    const PondTraffic traffic = PondTrafficSoFar();
    out.U64(static_cast<uint64_t>(traffic.exported));
    out.U64(static_cast<uint64_t>(traffic.imported));
    out.U32(RandomState());
}

bool RestoreModuleStates(StateReader& in)
{
    // Stops at the first module that fails, leaving earlier ones already restored.
    if (!RestoreGridState(in) || !RestoreBlocksState(in) || !RestorePlantsState(in) ||
        !RestoreNetsState(in) || !RestoreAnimalsState(in))
        return false;
    PondTraffic traffic;
    traffic.exported = static_cast<int64_t>(in.U64());
    traffic.imported = static_cast<int64_t>(in.U64());
    const uint32_t random = in.U32();
    // Traffic and random state are applied only once their reads have succeeded.
    if (!in.Ok())
        return false;
    SetPondTraffic(traffic);
    SetRandomSeed(random);
    return true;
}
