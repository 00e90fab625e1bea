// A world file's bytes through the decoder alone: every file is decoded or
// refused with a reason, and a decoded one names sections that add up to
// the file.
#include "fuzz_support.h"
#include "machine_memory.h"
#include "world_file.h"

ZOE_FUZZ_FIELD_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A small machine: the placement trial of a large world stays small.
    SetMachineMemoryLimit(uint64_t{32} << 20);
    const std::vector<uint8_t> bytes(data, data + size);
    WorldImage image;
    const std::string problem = DecodeWorld(bytes, image);
    if (problem.empty()) {
        if (WorldFileBytes(image.blocks.size(), image.sources.size(), image.plants.size(),
                           image.animals.size(), image.corpses.size()) != size)
            FuzzFailure("a decoded world does not add up to its file");
        // What is decoded encodes back to the bytes (but for name bytes after
        // a terminator, which carry no meaning).
        WorldImage again;
        if (!DecodeWorld(EncodeWorldImage(image), again).empty())
            FuzzFailure("a decoded world does not decode again once encoded");
    }
    return 0;
}
