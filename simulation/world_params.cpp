#include "world_params.h"

#include "animals.h"
#include "blocks.h"
#include "byte_codec.h"
#include "data_path.h"
#include "errorlog.h"
#include "geometry.h"
#include "machine_memory.h"
#include "plants.h"
#include "record_fields.h"
#include "safe_file.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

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

namespace {

WorldHeader currentHeader = [] {
    WorldHeader h{};
    SetCompiledInDefaults(h.params);
    return h;
}();

void SetName(char (&field)[kNameFieldSize], const char* value)
{
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, value, strnlen(value, kNameFieldSize - 1));
}

std::string DefaultsPath(const char* dataDir)
{
    return DataFilePath(dataDir, "ParamDefaults", ".prm").string();
}

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

// Puts the compiled-in value of one field into a record.
using RestoreField = std::function<void(WorldParams& record, const WorldParams& builtIn)>;

// Calls report(problem, restore) for every field of `p` that cannot make a
// world, in field order, the world's memory last.
void ForEachParamProblem(const WorldParams& p,
                         const std::function<void(const std::string&, const RestoreField&)>& report)
{
    for (const ParamRange& range : kParamRanges) {
        const int32_t value = p.*range.field;
        if (value < range.min || value > range.max)
            report(std::string(range.name) + " " + std::to_string(value) + " is outside " +
                       std::to_string(range.min) + ".." + std::to_string(range.max),
                   [&range](WorldParams& r, const WorldParams& d) { r.*range.field = d.*range.field; });
    }
    for (const RateParam& rate : kRateParams) {
        const float value = p.*rate.field;
        if (!(value >= 0.0f && value <= 1.0f))
            report(std::string(rate.name) + " " + std::to_string(value) + " is not a chance of 0..1",
                   [&rate](WorldParams& r, const WorldParams& d) { r.*rate.field = d.*rate.field; });
    }
    if (!IsSafeDataDirName(p.DataDirName))
        report(std::string("DataDirName \"") + p.DataDirName + "\" leaves the working directory",
               [](WorldParams& r, const WorldParams& d) { SetName(r.DataDirName, d.DataDirName); });
    if (!IsPlainFileName(p.WorldName))
        report(std::string("WorldName \"") + p.WorldName + "\" is not a plain file name",
               [](WorldParams& r, const WorldParams& d) { SetName(r.WorldName, d.WorldName); });
    if (!IsPlainFileName(p.PondName))
        report(std::string("PondName \"") + p.PondName + "\" is not a plain file name",
               [](WorldParams& r, const WorldParams& d) { SetName(r.PondName, d.PondName); });
    const std::string memory = WorldMemoryProblem(p.WorldSizeX, p.WorldSizeY);
    if (!memory.empty())
        report(memory, [](WorldParams& r, const WorldParams& d) {
            r.WorldSizeX = d.WorldSizeX;
            r.WorldSizeY = d.WorldSizeY;
        });
}

} // namespace

const ParamRange kParamRanges[kParamRangeCount] = {
    {"GraphicsUpdate", &WorldParams::GraphicsUpdate, 1, 100000},
    {"WorldSizeX", &WorldParams::WorldSizeX, 500, 100000},
    {"WorldSizeY", &WorldParams::WorldSizeY, 500, 100000},
    {"NumEnergySources", &WorldParams::NumEnergySources, 0, kMaxEnergySources},
    {"PlantGrowPeriod", &WorldParams::PlantGrowPeriod, 1, 100},
    {"StartNumPlants", &WorldParams::StartNumPlants, 0, kMaxPlants},
    {"PlantHeadStart", &WorldParams::PlantHeadStart, 0, 10000},
    {"StartNumAnimals", &WorldParams::StartNumAnimals, 0, kMaxAnimals},
    {"StartNumCorpses", &WorldParams::StartNumCorpses, 0, kMaxCorpses},
    {"StartNumBlocks", &WorldParams::StartNumBlocks, 0, kMaxBlocks},
    {"SessionMaxTimesteps", &WorldParams::SessionMaxTimesteps, 0, kLargest},
    {"NumSessions", &WorldParams::NumSessions, 0, kLargest},
    {"CreateLogFile", &WorldParams::CreateLogFile, 0, 1},
    {"ImportAnimals", &WorldParams::ImportAnimals, 0, 1},
    {"ExportAnimals", &WorldParams::ExportAnimals, 0, 1},
    {"PlantFoodMult", &WorldParams::PlantFoodMult, 0, 10000},
    {"HerbivoresOnly", &WorldParams::HerbivoresOnly, 0, 1},
    {"AllowSpeciation", &WorldParams::AllowSpeciation, 0, 1},
    {"LeaveCorpses", &WorldParams::LeaveCorpses, 0, 1},
    {"AllPlantsEdible", &WorldParams::AllPlantsEdible, 0, 1},
};

const RateParam kRateParams[4] = {
    {"StructMutationRate", &WorldParams::StructMutationRate},
    {"NodeMutationRate", &WorldParams::NodeMutationRate},
    {"ConnMutationRate", &WorldParams::ConnMutationRate},
    {"BodyMutationRate", &WorldParams::BodyMutationRate},
};

std::string WorldParamsProblem(const WorldParams& params)
{
    std::string first;
    ForEachParamProblem(params, [&](const std::string& problem, const RestoreField&) {
        if (first.empty())
            first = problem;
    });
    return first;
}

std::string WorldMemoryProblem(int32_t width, int32_t height)
{
    const MemoryRoom room = AvailableMemory();
    const uint64_t needed = GraphicsGridBytes(kWorldCellSize, width, height);
    if (room.bytes == 0 || needed <= room.bytes)
        return {};
    return "a world of " + std::to_string(width) + " x " + std::to_string(height) + " units needs " +
           FormatMemorySize(needed) + " of memory, more than the " + FormatMemorySize(room.bytes) +
           " " + room.limitBy;
}

void SetCompiledInDefaults(WorldParams& p)
{
    p.GraphicsUpdate = 1;
    p.WorldSizeX = 1700;
    p.WorldSizeY = 1700;
    p.NumEnergySources = 5;
    p.PlantGrowPeriod = 1;
    p.StartNumPlants = 1000;
    p.PlantHeadStart = 2000;
    p.StartNumAnimals = 250;
    p.StartNumCorpses = 1000;
    p.StartNumBlocks = 75;
    p.SessionMaxTimesteps = 10000000;
    p.NumSessions = 10;
    SetName(p.DataDirName, "DataDir");
    SetName(p.WorldName, "DefaultWorld");
    SetName(p.PondName, "DefaultPond");
    p.CreateLogFile = 0;
    p.ImportAnimals = 1;
    p.ExportAnimals = 1;
    p.PlantFoodMult = 500;
    p.StructMutationRate = 0.05f;
    p.NodeMutationRate = 0.05f;
    p.ConnMutationRate = 0.05f;
    p.BodyMutationRate = 0.05f;
    p.HerbivoresOnly = 0;
    p.AllowSpeciation = 1;
    p.LeaveCorpses = 1;
    p.AllPlantsEdible = 1;
}

void EncodeWorldParams(const WorldParams& p, uint8_t* out)
{
    ByteWriter w{out};
    EncodeFields(p, w);
}

void DecodeWorldParams(const uint8_t* in, WorldParams& p)
{
    ByteReader r{in};
    DecodeFields(r, p);
}

void EncodeWorldHeader(const WorldHeader& h, uint8_t* out)
{
    ByteWriter w{out};
    EncodeFields(h, w);
}

void DecodeWorldHeader(const uint8_t* in, WorldHeader& h)
{
    ByteReader r{in};
    DecodeFields(r, h);
}

void ClampWorldParams(WorldParams& p)
{
    if (p.NumEnergySources > kMaxEnergySources)
        p.NumEnergySources = kMaxEnergySources;
    if (p.NumEnergySources < 0)
        p.NumEnergySources = 0;
    if (p.GraphicsUpdate < 1)
        p.GraphicsUpdate = 1;
}

WorldHeader& World_Params()
{
    return currentHeader;
}

void World_LoadDefaults(WorldParams& record)
{
    // The directory is the current world's, read before the record (which may
    // be the current one) is overwritten.
    char dataDir[kNameFieldSize];
    std::memcpy(dataDir, currentHeader.params.DataDirName, kNameFieldSize);
    dataDir[kNameFieldSize - 1] = '\0';

    SetCompiledInDefaults(record);
    std::FILE* file = std::fopen(DefaultsPath(dataDir).c_str(), "rb");
    if (file == nullptr)
        return;
    // A shorter file replaces only the bytes it holds; a longer one is read
    // only as far as the record goes.
    uint8_t bytes[kWorldParamsBytes];
    EncodeWorldParams(record, bytes);
    std::fread(bytes, 1, kWorldParamsBytes, file);
    std::fclose(file);
    DecodeWorldParams(bytes, record);

    WorldParams builtIn;
    SetCompiledInDefaults(builtIn);
    const auto replace = [&](const std::string& problem, const RestoreField& restore) {
        restore(record, builtIn);
        ErrorLogged(("World: parameter defaults file: " + problem + "; the built-in value is used")
                        .c_str());
    };
    ForEachParamProblem(record, replace);
    // The pond, the logs and the worlds live in the data folder.
    if (std::strcmp(record.DataDirName, builtIn.DataDirName) != 0 &&
        !std::filesystem::is_directory(record.DataDirName))
        replace(std::string("DataDirName \"") + record.DataDirName + "\" is not a folder",
                [](WorldParams& r, const WorldParams& d) { SetName(r.DataDirName, d.DataDirName); });
}

void World_SaveDefaults(const WorldParams& record)
{
    uint8_t bytes[kWorldParamsBytes];
    EncodeWorldParams(record, bytes);
    // Written beside the old file and renamed over it, so a failed save keeps
    // the user's previous defaults.
    if (!WriteFileReplacing(DefaultsPath(currentHeader.params.DataDirName), bytes, kWorldParamsBytes))
        ErrorFatal("World: couldn't open parameter defaults file");
}
