#include "fuzz_support.h"

#include "errorlog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::filesystem::path folder;

void RemoveFolder()
{
    std::error_code error;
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
