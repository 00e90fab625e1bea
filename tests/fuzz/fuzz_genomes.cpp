// A genome file's text: the reader refuses it with a reason or reads animals
// that write back to the same text, and importing them leaves a small
// world consistent.
#include "animals.h"
#include "errorlog.h"
#include "fuzz_support.h"
#include "genome_file.h"
#include "genome_json.h"
#include "random.h"
#include "world.h"
#include "world_check.h"

#include <string_view>

namespace {

// A small world without plants, animals, corpses or blocks, with import and export switched off,
// so that the animals in it come from the input.
WorldParams EmptyWorld()
{
    WorldParams p;
    SetCompiledInDefaults(p);
    p.WorldSizeX = p.WorldSizeY = 500;
    p.NumEnergySources = 1;
    p.StartNumPlants = p.PlantHeadStart = p.StartNumAnimals = 0;
    p.StartNumCorpses = p.StartNumBlocks = 0;
    p.ImportAnimals = p.ExportAnimals = 0;
    return p;
}

// Starts the iteration afresh for each removal, because removing an animal changes the list being
// walked. Each pass takes the first one left, until the count is 0.
void RemoveTheAnimals()
{
    uint32_t value = 0;
    int32_t id = -1;
    while (ListCount(AnimalList()) > 0) {
        ListResetIteration(AnimalList());
        ListNext(AnimalList(), value, id);
        RemoveAnimal(id, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The world is made once per process and used again for later inputs; only its animals are
    // cleared between them.
    static const bool ready = [] {
        EnterFuzzFolder();
        World_Init();
        const WorldParams params = EmptyWorld();
        World_New(&params);
        return true;
    }();
    (void)ready;
    ErrorLogOpen();
    SetRandomSeed(1);
    RemoveTheAnimals();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GenomeFile file;
    const std::string problem = ParseGenomeJson(text, file);
    if (!problem.empty() && !file.animals.empty())
        FuzzFailure("a refused genome file left animals behind");
    if (problem.empty()) {
        // The input may be laid out differently from what the writer makes, so the comparison is
        // between the first and the second writing.
        const std::string written = FormatGenomeJson(file);
        GenomeFile again;
        if (!ParseGenomeJson(written, again).empty() || FormatGenomeJson(again) != written)
            FuzzFailure("a genome file read back did not write the same text again");
    }
    GenomeImport imported;
    // Both must give the same text: empty when accepted, the same reason when refused.
    if (ImportGenomes(text, imported) != problem)
        FuzzFailure("the import judged the file otherwise than the reader");
    // The round is run after a refused file too, which must leave the world just as consistent.
    World_Step();
    const std::string inconsistent = WorldConsistencyProblem();
    if (!inconsistent.empty())
        FuzzFailure("an import and a round left the world inconsistent:", inconsistent.c_str());
    return 0;
}
