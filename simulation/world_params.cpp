#include "world_params.h"

#include "animals.h"
#include "blocks.h"
#include "byte_codec.h"
#include "data_path.h"
#include "errorlog.h"
#include "geometry.h"
#include "machine_memory.h"
#include "plants.h"
#include "param_table.h"
#include "world_params_fields.h"
#include "safe_file.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>


namespace {

WorldHeader currentHeader = [] {
    WorldHeader h{};
    SetCompiledInDefaults(h.params);
    return h;
}();

std::string DefaultsPath(const char* dataDir)
{
    return DataFilePath(dataDir, "ParamDefaults", ".prm").string();
}

// Puts the compiled-in value of one field into a record.
using RestoreField = std::function<void(WorldParams& record, const WorldParams& builtIn)>;

// Calls report(problem, restore) for every field of `p` that cannot make a
// world, in field order, the world's memory last.
void ForEachParamProblem(const WorldParams& p,
                         const std::function<void(const std::string&, const RestoreField&)>& report)
{
    // Whole numbers and flags first, then the rates, then the names.
    const auto restore = [](const ParamField& field) {
        return [&field](WorldParams& r, const WorldParams& d) { CopyParamField(field, r, d); };
    };
    for (const ParamField& field : ParamTable()) {
        if (field.whole == nullptr || WholeInRange(field, p.*field.whole))
            continue;
        report(std::string(field.name) + " " + std::to_string(p.*field.whole) + " is outside " +
                   std::to_string(static_cast<int32_t>(field.min)) + ".." +
                   std::to_string(static_cast<int32_t>(field.max)),
               restore(field));
    }
    for (const ParamField& field : ParamTable())
        if (field.rate != nullptr && !RateInRange(field, p.*field.rate))
            report(std::string(field.name) + " " + std::to_string(p.*field.rate) +
                       " is not a chance of 0..1",
                   restore(field));
    for (const ParamField& field : ParamTable()) {
        if (field.text == nullptr)
            continue;
        const char* name = p.*field.text;
        if (NameAcceptable(field, std::string_view(name, strnlen(name, kNameFieldSize))))
            continue;
        report(std::string(field.name) + " \"" + name + "\"" +
                   (field.nameRule == NameRule::DataDir ? " leaves the working directory"
                                                        : " is not a plain file name"),
               restore(field));
    }
    const std::string memory = WorldMemoryProblem(p.WorldSizeX, p.WorldSizeY);
    if (!memory.empty())
        report(memory, [](WorldParams& r, const WorldParams& d) {
            r.WorldSizeX = d.WorldSizeX;
            r.WorldSizeY = d.WorldSizeY;
        });
}

} // namespace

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
    const uint64_t needed = GridBytes(kWorldCellSize, width, height);
    if (room.bytes == 0 || needed <= room.bytes)
        return {};
    return "a world of " + std::to_string(width) + " x " + std::to_string(height) + " units needs " +
           FormatMemorySize(needed) + " of memory, more than the " + FormatMemorySize(room.bytes) +
           " " + room.limitBy;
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

WorldHeader& World_Header()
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
                [](WorldParams& r, const WorldParams& d) {
                    std::memcpy(r.DataDirName, d.DataDirName, kNameFieldSize);
                });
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
