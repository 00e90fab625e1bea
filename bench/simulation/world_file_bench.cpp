// Loading and saving the installed sample worlds:
// - World_Load then World_Save of each, as the programs do it (reading,
//   checking, building the populations, writing beside and renaming);
// - the world file's codec alone on the same bytes: DecodeWorld, then
//   EncodeWorldImage of what it decoded, in memory.
#include "net.h"
#include "safe_file.h"
#include "world.h"
#include "world_file.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSampleWorlds[] = {"DefaultWorld", "SmallWorld", "MediumWorld", "LargeWorld",
                                     "HugeWorld"};

// A working folder whose DataDir holds copies of the installed sample worlds,
// so the saves land beside them and not in the installed folder.
void StartWorlds()
{
    static bool started = false;
    if (started)
        return;
    const fs::path folder =
        fs::temp_directory_path() / ("zoe-world-file-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "DataDir");
    for (const char* world : kSampleWorlds)
        fs::copy_file(fs::path(ZOE_INSTALLED_DATA_DIR) / (std::string(world) + ".lif"),
                      folder / "DataDir" / (std::string(world) + ".lif"),
                      fs::copy_options::overwrite_existing);
    fs::current_path(folder);
    World_Init();
    started = true;
}

void BM_SampleWorldLoadSave(benchmark::State& state)
{
    StartWorlds();
    const char* world = kSampleWorlds[state.range(0)];
    state.SetLabel(world);
    for (auto _ : state) {
        NET_Init();
        if (!World_Load(world) || !World_Save(world))
            state.SkipWithError(World_LastLoadProblem().c_str());
    }
    World_Shutdown();
}
BENCHMARK(BM_SampleWorldLoadSave)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SampleWorldCodec(benchmark::State& state)
{
    StartWorlds();
    const char* world = kSampleWorlds[state.range(0)];
    state.SetLabel(world);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fs::path("DataDir") / (std::string(world) + ".lif"), SIZE_MAX, bytes).empty())
        std::abort();
    WorldImage image;
    for (auto _ : state) {
        if (!DecodeWorld(bytes, image).empty())
            state.SkipWithError("the sample world does not decode");
        benchmark::DoNotOptimize(EncodeWorldImage(image));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SampleWorldCodec)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
