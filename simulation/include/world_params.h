#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The parameter record every world is made from, and the world's counters in
// front of it. Both are stored unchanged in world files; the parameter
// defaults file holds the record alone.

constexpr size_t kNameFieldSize = 80;
constexpr int32_t kMaxEnergySources = 50;
// The World module builds every world on a grid of 2-unit cells.
constexpr int32_t kWorldCellSize = 2;

struct WorldParams {
    int32_t GraphicsUpdate;
    int32_t WorldSizeX;
    int32_t WorldSizeY;
    int32_t NumEnergySources;
    int32_t PlantGrowPeriod;
    int32_t StartNumPlants;
    int32_t PlantHeadStart;
    int32_t StartNumAnimals;
    int32_t StartNumCorpses;
    int32_t StartNumBlocks;
    int32_t SessionMaxTimesteps;
    int32_t NumSessions;
    char DataDirName[kNameFieldSize];
    char WorldName[kNameFieldSize];
    char PondName[kNameFieldSize];
    int32_t CreateLogFile;
    int32_t ImportAnimals;
    int32_t ExportAnimals;
    // Fields from here to AllPlantsEdible are the animal population's own
    // block of nine values (see AnimalParams).
    int32_t PlantFoodMult;
    float StructMutationRate;
    float NodeMutationRate;
    float ConnMutationRate;
    float BodyMutationRate;
    int32_t HerbivoresOnly;
    int32_t AllowSpeciation;
    int32_t LeaveCorpses;
    int32_t AllPlantsEdible;
};

// The round counter's last value; the round after it counts 0 again. A
// multiple of every period the round step keeps (1000, 50, 100000) follows
// it, so the statistics, the view and the pond keep their rhythm.
constexpr int32_t kLastTimestep = 2147399999;

struct WorldHeader {
    int32_t PlantGrowCounter;
    int32_t Timestep;
    int32_t SessionNumber;
    WorldParams params;
};

constexpr size_t kWorldParamsBytes = 336;
constexpr size_t kWorldHeaderBytes = 348;

// Fills every field with the compiled-in defaults (the parameter table's),
// names terminated.
void SetCompiledInDefaults(WorldParams& params);

// Stored form, little-endian, no gaps. Decoding terminates a name field that
// holds no terminator within its 80 bytes.
void EncodeWorldParams(const WorldParams& params, uint8_t* out);
void DecodeWorldParams(const uint8_t* in, WorldParams& params);
void EncodeWorldHeader(const WorldHeader& header, uint8_t* out);
void DecodeWorldHeader(const uint8_t* in, WorldHeader& header);

// Brings values that only a hand-made file can hold into what the world
// needs: at most kMaxEnergySources energy sources (and none below 0), and a
// drawing period of at least one round.
void ClampWorldParams(WorldParams& params);

// The first reason why `params` cannot make a world here (a value outside
// its range, a name that leaves the data directory, a world too large for
// the machine's memory), or "" when it can.
std::string WorldParamsProblem(const WorldParams& params);

// "" when a world of width x height units fits in the memory this process
// may use (AvailableMemory), else the reason with the memory it needs and
// the limit it meets.
std::string WorldMemoryProblem(int32_t width, int32_t height);

// The current world's header (its counters and its parameters), which the
// dialogs read and edit.
WorldHeader& World_Header();

// The parameter defaults file, DataDirName/ParamDefaults.prm, DataDirName
// taken from the current world's parameters. Loading puts the compiled-in
// value in place of every field of the file that WorldParamsProblem would
// refuse, and logs each.
void World_LoadDefaults(WorldParams& record);
void World_SaveDefaults(const WorldParams& record);
