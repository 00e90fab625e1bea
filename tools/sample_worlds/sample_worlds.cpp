// Makes the sample worlds and the shipped pond of the installed data
// directory from fixed seeds, so two builds give byte-identical files:
//   sample_worlds SCRATCH_DIR OUTPUT_DATA_DIR
// SCRATCH_DIR becomes the working directory (its DataDir receives the files
// as the worlds write them, and its error log); the finished files are then
// copied to OUTPUT_DATA_DIR.
#include "data_path.h"
#include "pond_file.h"
#include "random.h"
#include "world.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A world of `size` x `size` units seeded in proportion to the default world's
// 1700 x 1700.
WorldParams Scaled(const char* name, int32_t size)
{
    WorldParams p;
    SetCompiledInDefaults(p);
    const double area = (static_cast<double>(size) * size) / (1700.0 * 1700.0);
    auto scaled = [&](int32_t n) { return static_cast<int32_t>(n * area + 0.5); };
    p.WorldSizeX = p.WorldSizeY = size;
    p.NumEnergySources = std::max(1, std::min(50, scaled(p.NumEnergySources)));
    p.StartNumPlants = std::min(100000, scaled(p.StartNumPlants));
    p.StartNumAnimals = std::min(4000, scaled(p.StartNumAnimals));
    p.StartNumCorpses = std::min(40000, scaled(p.StartNumCorpses));
    p.StartNumBlocks = std::min(5000, scaled(p.StartNumBlocks));
    std::strncpy(p.WorldName, name, sizeof p.WorldName - 1);
    return p;
}

void Report(const char* what, std::chrono::steady_clock::time_point start)
{
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sample_worlds: %-16s %6.1f s  animals %d  plants %d\n", what, seconds,
                World_Info().animals, World_Info().plants);
    std::fflush(stdout);
}

void MakeWorld(const WorldParams& params, uint32_t seed)
{
    const auto start = std::chrono::steady_clock::now();
    SetRandomSeed(seed);
    World_New(&params);
    if (!World_Save(params.WorldName)) {
        std::fprintf(stderr, "sample_worlds: could not save %s\n", params.WorldName);
        std::exit(1);
    }
    Report(params.WorldName, start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sample_worlds SCRATCH_DIR OUTPUT_DATA_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path scratch = fs::absolute(argv[1]);
    const fs::path output = fs::absolute(argv[2]);
    fs::remove_all(scratch);
    fs::create_directories(scratch / "DataDir");
    fs::current_path(scratch);

    SetRandomSeed(20041);
    World_Init();

    // The pond: twenty animals from a world that has run long enough for its
    // animals to have found their ways of living. It runs closed (no pond
    // exchange), and its animals leave for the pond at the end.
    {
        const auto start = std::chrono::steady_clock::now();
        WorldParams p = Scaled("PondSource", 1700);
        p.ImportAnimals = p.ExportAnimals = 0;
        World_New(&p);
        for (int round = 0; round < 20000; ++round)
            World_Step();
        const fs::path pond = DataFilePath("DataDir", "DefaultPond", ".pnd");
        for (int i = 0; i < 20; ++i)
            ExportAnimal(pond);
        Report("DefaultPond", start);
    }

    // The worlds, each freshly made; about one animal in ten comes from the
    // pond just made.
    WorldParams defaults;
    SetCompiledInDefaults(defaults);
    MakeWorld(defaults, 1);
    MakeWorld(Scaled("SmallWorld", 700), 2);
    MakeWorld(Scaled("MediumWorld", 1200), 3);
    MakeWorld(Scaled("LargeWorld", 2500), 4);
    MakeWorld(Scaled("HugeWorld", 4000), 5);
    World_Shutdown();

    fs::create_directories(output);
    for (const char* file : {"DefaultPond.pnd", "DefaultWorld.lif", "SmallWorld.lif",
                             "MediumWorld.lif", "LargeWorld.lif", "HugeWorld.lif"})
        fs::copy_file(scratch / "DataDir" / file, output / file, fs::copy_options::overwrite_existing);
    return 0;
}
