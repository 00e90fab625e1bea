#include "param_table.h"

#include "data_path.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr double kWholeMax = std::numeric_limits<int32_t>::max();

constexpr ParamField Whole(const char* name, int32_t WorldParams::*field, double min, double max)
{
    return ParamField{name, ParamKind::Whole, field, nullptr, nullptr, min, max};
}

constexpr ParamField Flag(const char* name, int32_t WorldParams::*field)
{
    return ParamField{name, ParamKind::Flag, field, nullptr, nullptr, 0, 1};
}

constexpr ParamField Rate(const char* name, float WorldParams::*field)
{
    return ParamField{name, ParamKind::Rate, nullptr, field, nullptr, 0, 1};
}

constexpr ParamField Name(const char* name, char (WorldParams::*field)[kNameFieldSize], NameRule rule)
{
    return ParamField{name, ParamKind::Name, nullptr, nullptr, field, 0, 0, rule};
}

// The ranges are those the dialogs accept. Fields no dialog shows take what
// the world can hold: the world's depth as its width, corpses up to the
// corpse capacity, session lengths and counts up to what a round counter
// holds, mutation rates as chances.
const std::array<ParamField, 27> kTable = {{
    Whole("GraphicsUpdate", &WorldParams::GraphicsUpdate, 1, 100000),
    Whole("WorldSizeX", &WorldParams::WorldSizeX, 500, 100000),
    Whole("WorldSizeY", &WorldParams::WorldSizeY, 500, 100000),
    Whole("NumEnergySources", &WorldParams::NumEnergySources, 0, kMaxEnergySources),
    Whole("PlantGrowPeriod", &WorldParams::PlantGrowPeriod, 1, 100),
    Whole("StartNumPlants", &WorldParams::StartNumPlants, 0, 100000),
    Whole("PlantHeadStart", &WorldParams::PlantHeadStart, 0, 10000),
    Whole("StartNumAnimals", &WorldParams::StartNumAnimals, 0, 4000),
    Whole("StartNumCorpses", &WorldParams::StartNumCorpses, 0, 40000),
    Whole("StartNumBlocks", &WorldParams::StartNumBlocks, 0, 5000),
    Whole("SessionMaxTimesteps", &WorldParams::SessionMaxTimesteps, 0, kWholeMax),
    Whole("NumSessions", &WorldParams::NumSessions, 0, kWholeMax),
    Name("DataDirName", &WorldParams::DataDirName, NameRule::DataDir),
    Name("WorldName", &WorldParams::WorldName, NameRule::FileName),
    Name("PondName", &WorldParams::PondName, NameRule::FileName),
    Flag("CreateLogFile", &WorldParams::CreateLogFile),
    Flag("ImportAnimals", &WorldParams::ImportAnimals),
    Flag("ExportAnimals", &WorldParams::ExportAnimals),
    Whole("PlantFoodMult", &WorldParams::PlantFoodMult, 0, 10000),
    Rate("StructMutationRate", &WorldParams::StructMutationRate),
    Rate("NodeMutationRate", &WorldParams::NodeMutationRate),
    Rate("ConnMutationRate", &WorldParams::ConnMutationRate),
    Rate("BodyMutationRate", &WorldParams::BodyMutationRate),
    Flag("HerbivoresOnly", &WorldParams::HerbivoresOnly),
    Flag("AllowSpeciation", &WorldParams::AllowSpeciation),
    Flag("LeaveCorpses", &WorldParams::LeaveCorpses),
    Flag("AllPlantsEdible", &WorldParams::AllPlantsEdible),
}};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Number(double value)
{
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

std::span<const ParamField> ParamTable()
{
    return kTable;
}

const ParamField* FindParamField(std::string_view name)
{
    for (const ParamField& field : kTable)
        if (SameLetters(field.name, name))
            return &field;
    return nullptr;
}

std::string ParamRangeText(const ParamField& field)
{
    const std::string length = "of 1 to " + std::to_string(kMaxNameLength) + " characters";
    switch (field.kind) {
    case ParamKind::Whole:
        return "a whole number from " + Number(field.min) + " to " + Number(field.max);
    case ParamKind::Flag:
        return "0 or 1";
    case ParamKind::Rate:
        return "a number from " + Number(field.min) + " to " + Number(field.max);
    case ParamKind::Name:
        return field.nameRule == NameRule::DataDir
                   ? "a folder below the working directory (no root, drive or '..'), " + length
                   : "a plain file name (no folder, drive or '..'), " + length;
    }
    return {};
}

bool WholeInRange(const ParamField& field, int64_t value)
{
    return static_cast<double>(value) >= field.min && static_cast<double>(value) <= field.max;
}

bool RateInRange(const ParamField& field, float value)
{
    return std::isfinite(value) && value >= field.min && value <= field.max;
}

bool NameAcceptable(const ParamField& field, std::string_view value)
{
    if (value.size() > kMaxNameLength || value.find('\0') != std::string_view::npos)
        return false;
    return field.nameRule == NameRule::DataDir ? IsSafeDataDirName(value) : IsPlainFileName(value);
}

std::string ParamValueProblem(const WorldParams& params, const ParamField& field)
{
    std::string value;
    bool good = false;
    switch (field.kind) {
    case ParamKind::Whole:
    case ParamKind::Flag:
        good = WholeInRange(field, params.*field.whole);
        value = std::to_string(params.*field.whole);
        break;
    case ParamKind::Rate:
        good = RateInRange(field, params.*field.rate);
        value = Number(params.*field.rate);
        break;
    case ParamKind::Name: {
        const char* text = params.*field.text;
        const std::string_view name(text, strnlen(text, kNameFieldSize));
        good = name.size() < kNameFieldSize && NameAcceptable(field, name);
        value = "'" + std::string(name) + "'";
        break;
    }
    }
    if (good)
        return {};
    return std::string(field.name) + " is " + value + "; it takes " + ParamRangeText(field);
}

std::string ParamsProblem(const WorldParams& params)
{
    for (const ParamField& field : kTable) {
        std::string problem = ParamValueProblem(params, field);
        if (!problem.empty())
            return problem;
    }
    return {};
}
