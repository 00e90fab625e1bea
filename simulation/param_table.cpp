/*
 * Describes each world parameter in one constant table and answers questions about parameters from
 * it: defaults, lookup by name, copying, accepted ranges and error texts. Each row holds a pointer
 * to a member of WorldParams, and whichever of the three pointers is set tells the functions how
 * to reach the value. The row's kind then selects the check and the wording. A compile-time check
 * ties the order of the rows to the order in which the fields are stored, so a new field needs its
 * row at the matching place.
 */
#include "param_table.h"

#include "data_path.h"
#include "world_params_fields.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Limits are kept as doubles, which hold each 32-bit integer exactly.
constexpr double kWholeMax = std::numeric_limits<int32_t>::max();

constexpr ParamField Whole(const char* name, int32_t WorldParams::*field, double min, double max,
                           int32_t standard)
{
    return ParamField{name, ParamKind::Whole, field, nullptr, nullptr, min, max, NameRule::FileName,
                      standard};
}

// A flag sits in an int32_t member like a whole number, so code that tests the member pointers
// handles both alike; only the kind tells them apart.
constexpr ParamField Flag(const char* name, int32_t WorldParams::*field, int32_t standard)
{
    return ParamField{name, ParamKind::Flag, field, nullptr, nullptr, 0, 1, NameRule::FileName,
                      standard};
}

constexpr ParamField Rate(const char* name, float WorldParams::*field, float standard)
{
    return ParamField{name, ParamKind::Rate, nullptr, field, nullptr, 0, 1, NameRule::FileName,
                      0, standard};
}

// The numeric limits are unused here; the rule and the length decide what a name may be.
constexpr ParamField Name(const char* name, char (WorldParams::*field)[kNameFieldSize], NameRule rule,
                          const char* standard)
{
    return ParamField{name, ParamKind::Name, nullptr, nullptr, field, 0, 0, rule, 0, 0, standard};
}

// The ranges are those the dialogs accept. Fields no dialog shows take what
// the world can hold: the world's depth as its width, corpses up to the
// corpse capacity, session lengths and counts up to what a round counter
// holds, mutation rates as chances. The last value of each row is the
// compiled-in default.
constexpr std::array<ParamField, 27> kTable = {{
    Whole("GraphicsUpdate", &WorldParams::GraphicsUpdate, 1, 100000, 1),
    Whole("WorldSizeX", &WorldParams::WorldSizeX, 500, 100000, 1700),
    Whole("WorldSizeY", &WorldParams::WorldSizeY, 500, 100000, 1700),
    Whole("NumEnergySources", &WorldParams::NumEnergySources, 0, kMaxEnergySources, 5),
    Whole("PlantGrowPeriod", &WorldParams::PlantGrowPeriod, 1, 100, 1),
    Whole("StartNumPlants", &WorldParams::StartNumPlants, 0, 100000, 1000),
    Whole("PlantHeadStart", &WorldParams::PlantHeadStart, 0, 10000, 2000),
    Whole("StartNumAnimals", &WorldParams::StartNumAnimals, 0, 4000, 250),
    Whole("StartNumCorpses", &WorldParams::StartNumCorpses, 0, 40000, 1000),
    Whole("StartNumBlocks", &WorldParams::StartNumBlocks, 0, 5000, 75),
    Whole("SessionMaxTimesteps", &WorldParams::SessionMaxTimesteps, 0, kWholeMax, 10000000),
    Whole("NumSessions", &WorldParams::NumSessions, 0, kWholeMax, 10),
    Name("DataDirName", &WorldParams::DataDirName, NameRule::DataDir, "DataDir"),
    Name("WorldName", &WorldParams::WorldName, NameRule::FileName, "DefaultWorld"),
    Name("PondName", &WorldParams::PondName, NameRule::FileName, "DefaultPond"),
    Flag("CreateLogFile", &WorldParams::CreateLogFile, 0),
    Flag("ImportAnimals", &WorldParams::ImportAnimals, 1),
    Flag("ExportAnimals", &WorldParams::ExportAnimals, 1),
    Whole("PlantFoodMult", &WorldParams::PlantFoodMult, 0, 10000, 500),
    Rate("StructMutationRate", &WorldParams::StructMutationRate, 0.05f),
    Rate("NodeMutationRate", &WorldParams::NodeMutationRate, 0.05f),
    Rate("ConnMutationRate", &WorldParams::ConnMutationRate, 0.05f),
    Rate("BodyMutationRate", &WorldParams::BodyMutationRate, 0.05f),
    Flag("HerbivoresOnly", &WorldParams::HerbivoresOnly, 0),
    Flag("AllowSpeciation", &WorldParams::AllowSpeciation, 1),
    Flag("LeaveCorpses", &WorldParams::LeaveCorpses, 1),
    Flag("AllPlantsEdible", &WorldParams::AllPlantsEdible, 1),
}};

// Notes the address of every field in the order the stored walk visits them.
struct FieldOrder : FieldWalk<FieldOrder> {
    std::array<const void*, kTable.size() + 1> seen{};
    size_t count = 0;

    constexpr void Note(const void* field)
    {
        // Counting goes on past the end of the array, so a walk with too many fields shows up as a
        // wrong count instead of an out-of-bounds write.
        if (count < seen.size())
            seen[count] = field;
        ++count;
    }
    template <typename T>
    constexpr void Scalar(const T& value)
    {
        Note(&value);
    }
    template <size_t N>
    constexpr void Name(const char (&field)[N])
    {
        Note(&field);
    }
    // No row has a null address, so a gap within the walk makes the comparison fail.
    constexpr void Gap(size_t) { Note(nullptr); }
};

// Tests the pointers in the same order as the copying and default code: whole, then rate, and text
// as what remains.
constexpr const void* FieldIn(const WorldParams& params, const ParamField& field)
{
    if (field.whole != nullptr)
        return &(params.*field.whole);
    if (field.rate != nullptr)
        return &(params.*field.rate);
    return &(params.*field.text);
}

// The table lists the record's fields exactly as the files store them.
constexpr bool TableFollowsTheStoredWalk()
{
    // Both sides take addresses inside this one object, which is what makes them comparable.
    const WorldParams params{};
    FieldOrder order;
    StoredFields<WorldParams>::Walk(order, params);
    // Equal counts must come first: the loop below looks at the table's rows alone and would miss
    // an extra field at the end of the walk.
    if (order.count != kTable.size())
        return false;
    for (size_t i = 0; i < kTable.size(); ++i)
        if (FieldIn(params, kTable[i]) != order.seen[i])
            return false;
    return true;
}
static_assert(TableFollowsTheStoredWalk(), "the parameter table's order is not the stored order");

// Compares without regard to case, so "worldsizex" finds WorldSizeX. The casts matter because
// tolower is undefined for negative char values.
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
    // Whole values are printed in full: 2147483647 would come out as 2.14748365e+09 in the other
    // format. The size limit keeps the cast in range and sends infinities to the second branch,
    // where a NaN also ends up because it equals nothing.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

// The span views the constant table itself, so it and pointers to its rows stay valid for the
// whole run.
std::span<const ParamField> ParamTable()
{
    return kTable;
}

const ParamField& WholeParamField(int32_t WorldParams::*field)
{
    for (const ParamField& row : kTable)
        if (row.whole == field)
            return row;
    return kTable[0]; // not reached: every whole-number field has its row
}

// Names are copied as whole fields, including the bytes after the terminator.
void CopyParamField(const ParamField& field, WorldParams& to, const WorldParams& from)
{
    if (field.whole != nullptr)
        to.*field.whole = from.*field.whole;
    else if (field.rate != nullptr)
        to.*field.rate = from.*field.rate;
    else
        std::memcpy(to.*field.text, from.*field.text, kNameFieldSize);
}

void SetCompiledInDefaults(WorldParams& params)
{
    for (const ParamField& field : kTable) {
        if (field.whole != nullptr) {
            params.*field.whole = field.standard;
        } else if (field.rate != nullptr) {
            params.*field.rate = field.standardRate;
        } else {
            char (&text)[kNameFieldSize] = params.*field.text;
            // The copy below leaves out the terminator, so the zeros written here end the name and
            // also clear what an earlier, longer name left behind. A default name must therefore
            // be shorter than the field.
            std::memset(text, 0, kNameFieldSize);
            std::memcpy(text, field.standardName, std::strlen(field.standardName));
        }
    }
}

// Returns nullptr for an unknown name, which callers must test for.
const ParamField* FindParamField(std::string_view name)
{
    for (const ParamField& field : kTable)
        if (SameLetters(field.name, name))
            return &field;
    return nullptr;
}

// Gives the phrase that ends a problem message, such as "a whole number from 1 to 100" for
// PlantGrowPeriod. It reads the limits from the row, so changing a numeric range there changes the
// text too.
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

// Takes 64 bits so that a wide value can be judged before it is narrowed: 4294967297 is refused
// here, whereas cut to 32 bits first it would pass as 1. Both limits are themselves accepted.
bool WholeInRange(const ParamField& field, int64_t value)
{
    return static_cast<double>(value) >= field.min && static_cast<double>(value) <= field.max;
}

// Both ends count as valid, so 0 and 1 are accepted as rates; NaN and infinities are not.
bool RateInRange(const ParamField& field, float value)
{
    return std::isfinite(value) && value >= field.min && value <= field.max;
}

bool NameAcceptable(const ParamField& field, std::string_view value)
{
    // An embedded zero has to be refused because the stored field is read as text up to its first
    // zero, so the name would silently be cut short there.
    if (value.size() > kMaxNameLength || value.find('\0') != std::string_view::npos)
        return false;
    return field.nameRule == NameRule::DataDir ? IsSafeDataDirName(value) : IsPlainFileName(value);
}

// Returns an empty string when the value is acceptable, otherwise a full sentence such as
// "PlantGrowPeriod is 0; it takes a whole number from 1 to 100".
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
        // The field may lack a terminator, so the search stops at its end. The length then equals
        // kNameFieldSize, which the next line refuses.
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

// Reports just the first bad value in table order, so a second one appears once the first is
// corrected. An empty result means that each row passed.
std::string ParamsProblem(const WorldParams& params)
{
    for (const ParamField& field : kTable) {
        std::string problem = ParamValueProblem(params, field);
        if (!problem.empty())
            return problem;
    }
    return {};
}
