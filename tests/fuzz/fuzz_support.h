#pragma once
// What the fuzz targets share. Each target is one LLVMFuzzerTestOneInput:
// built with clang it links libFuzzer's main (make fuzz); built with the
// project's compiler it links replay_main.cpp, which feeds it the seed corpus
// and the regression inputs once (a test of make test).

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Once per process: a fresh folder under the system's temporary folder
// becomes the working directory, with an empty DataDir and ErrorLog.txt in
// it; it is removed when the process ends. A fatal error of the program
// aborts (so the fuzzer reports it) instead of ending with status 1.
void EnterFuzzFolder();

// Writes the input to `path`, replacing what was there.
void WriteFuzzInput(const std::filesystem::path& path, const uint8_t* data, size_t size);

// Ends the process with a report: the input broke a promise of the program.
[[noreturn]] void FuzzFailure(const char* what, const char* detail = "");

// The world, pond and defaults files are runs of 32-bit little-endian fields
// at offsets that are multiples of 4. Half of the time this mutator puts a
// value from the edges of their ranges into one such field (the largest and
// smallest ints, -1, values just past the capacities), which reaches the
// overflows a change of random bytes seldom does; otherwise it leaves the
// input to libFuzzer's own mutations. Only in the libFuzzer build.
size_t MutateFields(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

#ifdef ZOE_LIBFUZZER
#define ZOE_FUZZ_FIELD_MUTATOR                                                                    \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,     \
                                              unsigned int seed)                             \
    {                                                                                         \
        return MutateFields(data, size, maxSize, seed);                                       \
    }
#else
#define ZOE_FUZZ_FIELD_MUTATOR
#endif
