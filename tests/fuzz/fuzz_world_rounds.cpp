// A world file loaded by the World module and run for a few rounds: a file
// is refused or loaded, and a loaded world is consistent after the load and
// after the rounds.
//
// Two changes keep every input quick and inside the process: the statistics
// log is switched off (a concluded experiment ends the program by design),
// and start counts above 10 that are within their range become 10 (an
// extinction restart builds a world from them). Counts outside their range
// are left for the load to refuse.
#include "errorlog.h"
#include "fuzz_support.h"
#include "machine_memory.h"
#include "random.h"
#include "param_table.h"
#include "world.h"
#include "world_check.h"
#include "world_params.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int32_t kLargestStartCount = 10;

bool IsStartCount(int32_t WorldParams::*field)
{
    return field == &WorldParams::StartNumPlants || field == &WorldParams::PlantHeadStart ||
           field == &WorldParams::StartNumAnimals || field == &WorldParams::StartNumCorpses ||
           field == &WorldParams::StartNumBlocks;
}

void MakeQuick(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kWorldHeaderBytes)
        return;
    WorldHeader header;
    DecodeWorldHeader(bytes.data(), header);
    WorldParams& p = header.params;
    if (p.CreateLogFile == 1)
        p.CreateLogFile = 0;
    for (const ParamField& field : ParamTable()) {
        if (field.whole == nullptr || !IsStartCount(field.whole))
            continue;
        int32_t& value = p.*field.whole;
        if (value > kLargestStartCount && value <= field.max)
            value = kLargestStartCount;
    }
    EncodeWorldHeader(header, bytes.data());
}

void ExpectConsistent(const char* when)
{
    const std::string problem = WorldConsistencyProblem();
    if (!problem.empty())
        FuzzFailure(when, problem.c_str());
}

} // namespace

ZOE_FUZZ_FIELD_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        SetMachineMemoryLimit(uint64_t{32} << 20);
        World_Init();
        return true;
    }();
    (void)ready;
    ErrorLogOpen(); // a fresh log for every input, so it never grows large
    std::vector<uint8_t> bytes(data, data + size);
    MakeQuick(bytes);
    WriteFuzzInput("DataDir/Fuzz.lif", bytes.data(), bytes.size());
    // The header names the data folder of the files the rounds use.
    std::snprintf(World_Header().params.DataDirName, kNameFieldSize, "DataDir");
    SetRandomSeed(1);
    if (!World_Load("Fuzz"))
        return 0;
    ExpectConsistent("a loaded world is inconsistent:");
    for (int round = 0; round < kRounds; ++round)
        World_Step();
    ExpectConsistent("the rounds left the world inconsistent:");
    return 0;
}
