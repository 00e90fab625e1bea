// A pond file's bytes under the animal population of a small world: an
// import takes a sound slot or a random animal instead, an export keeps the
// count within the slots the file holds, and the world stays consistent.
#include "animals.h"
#include "byte_codec.h"
#include "errorlog.h"
#include "fuzz_support.h"
#include "pond_file.h"
#include "random.h"
#include "safe_file.h"
#include "world.h"
#include "world_check.h"
#include "world_file.h"

#include <vector>

namespace {

void ExpectConsistent(const char* when)
{
    const std::string problem = WorldConsistencyProblem();
    if (!problem.empty())
        FuzzFailure(when, problem.c_str());
}

// Smaller than any world file may describe: the imported animals have room
// enough, and the consistency check of its grid is quick.
WorldParams EmptyWorld()
{
    WorldParams p;
    SetCompiledInDefaults(p);
    p.WorldSizeX = p.WorldSizeY = 120;
    p.NumEnergySources = 1;
    p.StartNumPlants = p.PlantHeadStart = p.StartNumAnimals = 0;
    p.StartNumCorpses = p.StartNumBlocks = 0;
    p.ImportAnimals = p.ExportAnimals = 0;
    return p;
}

// Empties the world of animals and corpses, so every input meets the same one.
void RemoveTheAnimals()
{
    uint32_t value = 0;
    int32_t id = -1;
    while (ListCount(AnimalList()) > 0) {
        ListResetIteration(AnimalList());
        ListNext(AnimalList(), value, id);
        RemoveAnimal(id, 0);
    }
    while (ListCount(CorpseList()) > 0) {
        ListResetIteration(CorpseList());
        ListNext(CorpseList(), value, id);
        RemoveCorpse(id);
    }
}

} // namespace

ZOE_FUZZ_FIELD_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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

    const std::filesystem::path pond = "DataDir/Fuzz.pnd";
    WriteFuzzInput(pond, data, size);
    ImportAnimal(pond);
    ImportAnimal(pond);
    World_Step();
    World_Step();
    ExportAnimal(pond);
    ExpectConsistent("an import, two rounds and an export left the world inconsistent:");

    std::vector<uint8_t> after;
    if (ReadWholeFile(pond, SIZE_MAX, after).empty() && after.size() >= 4) {
        ByteReader in{after.data()};
        const int32_t count = in.I32();
        if (count < 0 || after.size() < 4 + static_cast<uint64_t>(count) * kAnimalEntryBytes)
            FuzzFailure("an export left a slot count beyond the pond's slots");
    }
    return 0;
}
