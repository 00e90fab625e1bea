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
