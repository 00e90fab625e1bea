/*
 * Gives fuzz targets a scratch working folder, file input, one failure exit and a field mutator.
 * EnterFuzzFolder stores the folder's path for the exit handler to delete. Setup errors and the
 * program's fatal errors both end in FuzzFailure, whose abort skips exit handlers, so the folder
 * then stays on disk.
 */
#include "fuzz_support.h"

#include "errorlog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#ifdef ZOE_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
#endif

namespace {

std::filesystem::path folder;

void RemoveFolder()
{
    std::error_code error;
    // Step out first, since some systems refuse to remove the current directory; the error codes
    // keep the handler from throwing during exit.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(folder, error);
}

void AbortOnFatal(const char* message)
{
    FuzzFailure("the program's fatal-error path was taken", message);
}

} // namespace

void EnterFuzzFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zoe-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        FuzzFailure("cannot make a working folder", pattern.c_str());
    folder = pattern;
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("DataDir");
    std::atexit(RemoveFolder);
    ErrorLogOpen();
    SetErrorFatalHandler(AbortOnFatal);
}

void WriteFuzzInput(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        FuzzFailure("cannot write the input to", path.c_str());
}

void FuzzFailure(const char* what, const char* detail)
{
    std::fprintf(stderr, "fuzz target: %s %s\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

size_t MutateFields(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    static constexpr int32_t kEdges[] = {INT_MAX, INT_MIN, -1, 0, 1, 2, 0x01000000, 0x10000000,
                                         501, 100001, 262153, 40001, 5001, 4001, 10001};
    std::minstd_rand random(seed);
    // Under 4 bytes there is no whole field, and the modulo below would divide by zero.
    if (size >= 4 && random() % 2 == 0) {
        const size_t field = random() % (size / 4);
        const auto value = static_cast<uint32_t>(kEdges[random() % std::size(kEdges)]);
        // Lowest byte first: 501 (0x1F5) is stored as F5 01 00 00.
        for (size_t i = 0; i < 4; ++i)
            data[4 * field + i] = static_cast<uint8_t>(value >> (8 * i));
        return size;
    }
#ifdef ZOE_LIBFUZZER
    return LLVMFuzzerMutate(data, size, maxSize);
#else
    (void)maxSize;
    return size;
#endif
}
