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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        World_Init(nullptr);
        return true;
    }();
    (void)ready;
    ErrorLogOpen();
    SetRandomSeed(1);
    const WorldParams params = EmptyWorld();
    World_New(&params);

    const std::filesystem::path pond = "DataDir/Fuzz.pnd";
    WriteFuzzInput(pond, data, size);
    ImportAnimal(pond);
    ImportAnimal(pond);
    ExpectConsistent("an import left the world inconsistent:");
    World_Step();
    World_Step();
    ExpectConsistent("a round left the world inconsistent:");
    ExportAnimal(pond);
    ExpectConsistent("an export left the world inconsistent:");

    std::vector<uint8_t> after;
    if (ReadWholeFile(pond, after) && after.size() >= 4) {
        ByteReader in{after.data()};
        const int32_t count = in.I32();
        if (count < 0 || after.size() < 4 + static_cast<uint64_t>(count) * kAnimalEntryBytes)
            FuzzFailure("an export left a slot count beyond the pond's slots");
    }
    return 0;
}
