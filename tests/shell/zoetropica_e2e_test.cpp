// The whole program from the installed tree under the virtual X server:
// start with a small world, Escape, cancel the Save dialog, a clean exit.
#include "program_driver.h"
#include "temp_dir.h"
#include "world_params.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ZoetropicaProgram : public TempDirTest {
protected:
    // The installed tree seen through links, with a data directory, settings
    // and error log of the test's own.
    void SetUp() override
    {
        TempDirTest::SetUp();
        const fs::path dist = std::getenv("ZOE_DIST_DIR");
        for (const fs::directory_entry& entry : fs::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            if (name != "DataDir" && name != "ErrorLog.txt" && name != "Vidmodo.txt")
                fs::create_symlink(entry.path(), Dir() / name);
        }
        fs::create_directory("DataDir");
        WriteSmallWorldDefaults();
        // The virtual X server has this one mode.
        WriteFileBytes("Vidmodo.txt", "D1280, 1024, 24;");
    }

    static void WriteSmallWorldDefaults()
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
        uint8_t bytes[kWorldParamsBytes];
        EncodeWorldParams(params, bytes);
        WriteFileBytes("DataDir/ParamDefaults.prm", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    }
};

TEST_F(ZoetropicaProgram, EscapeThenCancellingTheSaveDialogEndsCleanly)
{
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(program.Start((Dir() / "Zoetropica").string(), Dir().string()));

    const auto mainWindow = input.WaitForWindow("Zoetropica", 180s);
    ASSERT_TRUE(mainWindow.has_value()) << "the main window never appeared";
    input.KeyOnWindow(*mainWindow, "Escape");
    const auto saveDialog = input.WaitForWindow("Save", 60s);
    ASSERT_TRUE(saveDialog.has_value()) << "Escape did not lead to the Save dialog";
    input.KeyOnWindow(*saveDialog, "Escape");

    EXPECT_EQ(program.WaitForExit(60s), 0);
    EXPECT_FALSE(fs::exists("DataDir/EndToEnd.lif")) << "cancelled, yet saved";
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_EQ(log.rfind("ERROR LOG BEGINS: ", 0), 0u) << log;
    const std::string rule(42, '=');
    ASSERT_GE(log.size(), rule.size());
    EXPECT_EQ(log.substr(log.size() - rule.size()), rule) << log;
    EXPECT_EQ(log.find("-->"), std::string::npos) << log;
}

} // namespace
