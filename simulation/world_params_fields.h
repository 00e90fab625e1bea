#pragma once
#include "record_fields.h"
#include "world_params.h"

// The stored field walks of the parameter record and the world header, for
// their encoders and for the parameter table's check of its own order.

// The stored forms: twelve integers, three names, twelve flags, integers and
// rates; the header's three counters in front of the parameters.
template <>
struct StoredFields<WorldParams> {
    static constexpr void Walk(auto& walk, auto& p)
    {
        walk(p.GraphicsUpdate, p.WorldSizeX, p.WorldSizeY, p.NumEnergySources, p.PlantGrowPeriod,
             p.StartNumPlants, p.PlantHeadStart, p.StartNumAnimals, p.StartNumCorpses,
             p.StartNumBlocks, p.SessionMaxTimesteps, p.NumSessions);
        walk.Name(p.DataDirName);
        walk.Name(p.WorldName);
        walk.Name(p.PondName);
        walk(p.CreateLogFile, p.ImportAnimals, p.ExportAnimals, p.PlantFoodMult,
             p.StructMutationRate, p.NodeMutationRate, p.ConnMutationRate, p.BodyMutationRate,
             p.HerbivoresOnly, p.AllowSpeciation, p.LeaveCorpses, p.AllPlantsEdible);
    }
};
static_assert(StoredBytes<WorldParams>() == kWorldParamsBytes);

template <>
struct StoredFields<WorldHeader> {
    static constexpr void Walk(auto& walk, auto& h)
    {
        walk(h.PlantGrowCounter, h.Timestep, h.SessionNumber, h.params);
    }
};
static_assert(StoredBytes<WorldHeader>() == kWorldHeaderBytes);
