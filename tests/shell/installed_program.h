#pragma once
// The installed program started by an end-to-end test under its virtual X
// server: the installed tree seen through links from a working folder of the
// test's own, with a small world's parameter defaults, a data directory, the
// settings of the server's one display mode and an error log of its own.
#include "program_driver.h"
#include "temp_dir.h"
#include "world_params.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;

class ZoetropicaProgram : public TempDirTest {
protected:
    using Path = std::filesystem::path;

    // The installed tree seen through links, with a data directory, settings
    // and error log of the test's own.
    void SetUp() override
    {
        TempDirTest::SetUp();
        const char* distDir = std::getenv("ZOE_DIST_DIR");
        ASSERT_NE(distDir, nullptr) << "ZOE_DIST_DIR names the installed tree (CTest sets it)";
        const Path dist = distDir;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            if (name != "DataDir" && name != "ErrorLog.txt" && name != "Vidmodo.txt")
                std::filesystem::create_symlink(entry.path(), Dir() / name);
        }
        std::filesystem::create_directory("DataDir");
        WriteSmallWorldDefaults();
        // The virtual X server has this one mode.
        WriteFileBytes("Vidmodo.txt", kOnlyMode);
    }

    static constexpr const char* kOnlyMode = "D1280, 1024, 24;";

    static WorldParams SmallWorldParams()
    {
        WorldParams params;
        SetCompiledInDefaults(params);
        params.WorldSizeX = params.WorldSizeY = 500;
        // Small, but with food enough that its animals live through the run
        // (an extinction would be logged).
        params.NumEnergySources = 3;
        params.StartNumBlocks = 5;
        params.StartNumCorpses = 10;
        params.StartNumPlants = 300;
        params.PlantHeadStart = 200;
        params.StartNumAnimals = 60;
        params.PlantFoodMult = 2000;
        params.ImportAnimals = params.ExportAnimals = 0;
        std::strcpy(params.WorldName, "EndToEnd");
        return params;
    }

    static void WriteSmallWorldDefaults()
    {
        const WorldParams params = SmallWorldParams();
        uint8_t bytes[kWorldParamsBytes];
        EncodeWorldParams(params, bytes);
        WriteFileBytes("DataDir/ParamDefaults.prm", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    }

    // The run began and ended its error log, with no entry between.
    static void ExpectCleanErrorLog()
    {
        const std::string log = ReadFileBytes("ErrorLog.txt");
        EXPECT_EQ(log.rfind("ERROR LOG BEGINS: ", 0), 0u) << log;
        const std::string rule(42, '=');
        ASSERT_GE(log.size(), rule.size());
        EXPECT_EQ(log.substr(log.size() - rule.size()), rule) << log;
        EXPECT_EQ(log.find("-->"), std::string::npos) << log;
    }

    bool Start(RunningProgram& program, const ProgramStart& how = {})
    {
        return program.Start((Dir() / "Zoetropica").string(), Dir().string(), how);
    }

    // Escape on the main window, which leads to the Save dialog.
    static std::optional<XWindowBox> EscapeToTheSaveDialog(XInputDriver& input)
    {
        const auto mainWindow = input.WaitForWindow("Zoetropica", 180s);
        if (!mainWindow)
            return std::nullopt;
        input.KeyOnWindow(*mainWindow, "Escape");
        return input.WaitForWindow("Save", 60s);
    }
};

