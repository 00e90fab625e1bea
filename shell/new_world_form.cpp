/*
 * Moves a parameter record into the dialog's texts and boxes and back, driven by two tables that
 * pair each control with a WorldParams member. A form's arrays are indexed by table row, so
 * filling and reading must use the same tables; the order of reading is a separate list of rows.
 * Reading writes straight into the caller's record, so a false result can leave it partly updated.
 */
#include "new_world_form.h"

#include "field_readers.h"
#include "param_table.h"


const std::array<NumberFieldRule, kNewWorldNumberCount> kNewWorldNumbers = {{
    {1017, "Number Energy Sources:", "Energy Sources", &WorldParams::NumEnergySources},
    {1018, "Start Number of Blocks:", "Number of Blocks", &WorldParams::StartNumBlocks},
    {1021, "Start Number Animals:", "Number of Animals", &WorldParams::StartNumAnimals},
    {1028, "Plant Food Mult:", "Food Multiplier", &WorldParams::PlantFoodMult},
    {1016, "World Size:", "Size of World", &WorldParams::WorldSizeX},
    {1015, "Plant Grow Period:", "Grow Period", &WorldParams::PlantGrowPeriod},
    {1019, "Start Num Plants:", "Number of Plants", &WorldParams::StartNumPlants},
    {1020, "Plants Head Start:", "Plant Headstart", &WorldParams::PlantHeadStart},
}};

const std::array<CheckFieldSpec, kNewWorldCheckCount> kNewWorldChecks = {{
    {1031, "Herbivors Only", &WorldParams::HerbivoresOnly},
    {1032, "Leave Corpses", &WorldParams::LeaveCorpses},
    {1033, "All Plants Edible", &WorldParams::AllPlantsEdible},
    {1037, "Allow Speciation ", &WorldParams::AllowSpeciation},
    {1035, "Import Animals", &WorldParams::ImportAnimals},
    {1036, "Export Animals", &WorldParams::ExportAnimals},
}};

namespace {
// Row numbers of kNewWorldNumbers, in its order. A row moved there must move here too:
// ReadNewWorldForm finds the world size by kSize.
enum { kEnergy, kBlocks, kAnimals, kFoodMult, kSize, kGrowPeriod, kPlants, kHeadStart };
}

// As row numbers this is 0, 1, 2, 6, 4, 5, 7, 3.
const std::array<int, kNewWorldNumberCount> kNewWorldReadingOrder = {
    kEnergy, kBlocks, kAnimals, kPlants, kSize, kGrowPeriod, kHeadStart, kFoodMult};

void FillNewWorldForm(const WorldParams& params, NewWorldForm& form)
{
    form.worldName = NameFieldText(params.WorldName);
    form.pondName = NameFieldText(params.PondName);
    for (int i = 0; i < kNewWorldNumberCount; ++i)
        form.numbers[i] = std::to_string(params.*kNewWorldNumbers[i].field);
    // Only 1 counts as checked: a record holding 2 shows an empty box, and reading the form back
    // stores 0.
    for (int i = 0; i < kNewWorldCheckCount; ++i)
        form.checks[i] = params.*kNewWorldChecks[i].field == 1;
}

bool ReadNewWorldForm(const NewWorldForm& form, WorldParams& record)
{
    bool valid = true;
    // A size in range may still make a grid larger than the machine's memory.
    const auto sizeFits = [&valid](int32_t size) {
        const std::string problem = WorldMemoryProblem(size, size);
        if (!problem.empty()) {
            ShowOutOfBounds("Sorry, " + problem + "\n");
            valid = false;
        }
        return problem.empty();
    };
    std::string name;
    if (ReadNameField(form.worldName, name, "World Name"))
        StoreNameField(name, record.WorldName);
    else
        valid = false;
    if (ReadNameField(form.pondName, name, "Pond File"))
        StoreNameField(name, record.PondName);
    else
        valid = false;

    for (const int index : kNewWorldReadingOrder) {
        const NumberFieldRule& rule = kNewWorldNumbers[index];
        // A size within its range is already in the record when the memory check refuses it, so
        // the old value is kept to put back.
        const int32_t before = record.*rule.field;
        const ParamField& range = WholeParamField(rule.field);
        if (!ReadBoundedField(form.numbers[index], record.*rule.field, static_cast<int32_t>(range.min),
                              static_cast<int32_t>(range.max), rule.messageName))
            valid = false;
        else if (index == kSize && !sizeFits(record.WorldSizeX))
            record.WorldSizeX = before;
        // Comes after the size was stored or put back, so both sides agree: if 100 stood before
        // and the new size was refused, both end as 100.
        if (index == kSize)
            record.WorldSizeY = record.WorldSizeX;
    }

    record.NumSessions = 0;
    record.SessionMaxTimesteps = 0;
    record.CreateLogFile = 0;
    // A box has no invalid state, so these are stored even when a name or number failed.
    for (int i = 0; i < kNewWorldCheckCount; ++i)
        record.*kNewWorldChecks[i].field = form.checks[i] ? 1 : 0;
    return valid;
}
