// A parameter defaults file's bytes: whatever the file holds, the record
// read from it can make a world (every field that cannot is replaced by its
// built-in value).
#include "errorlog.h"
#include "fuzz_support.h"
#include "machine_memory.h"
#include "world_params.h"

#include <cstdio>

ZOE_FUZZ_FIELD_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        SetMachineMemoryLimit(uint64_t{32} << 20);
        return true;
    }();
    (void)ready;
    ErrorLogOpen();
    std::snprintf(World_Header().params.DataDirName, kNameFieldSize, "DataDir");
    WriteFuzzInput("DataDir/ParamDefaults.prm", data, size);
    WorldParams record;
    World_LoadDefaults(record);
    const std::string problem = WorldParamsProblem(record);
    if (!problem.empty())
        FuzzFailure("a defaults record cannot make a world:", problem.c_str());
    if (!std::filesystem::is_directory(record.DataDirName))
        FuzzFailure("a defaults record names a missing data folder:", record.DataDirName);
    return 0;
}
