#pragma once
// The installed program started by an end-to-end test under its virtual X
// server: the installed tree seen through links from a working folder of the
// test's own, with a small world's parameter defaults, a data directory, the
// settings of the server's one display mode and an error log of its own.
#include "png_writer.h"
#include "program_driver.h"
#include "temp_dir.h"
#include "world_params.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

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

    // CANCEL of the Save dialog at the end, the middle one of the three
    // buttons under its edit and its line of text: it ends the program
    // without saving.
    static void ClickCancelOfTheSaveDialogAtTheEnd(XInputDriver& input, const XWindowBox& dialog)
    {
        input.ClickAt(dialog.CentreX(), dialog.y + 86);
    }

    static bool WaitUntilGone(XInputDriver& input, const std::string& title, std::chrono::seconds timeout = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (input.WindowExists(title) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(100ms);
        return !input.WindowExists(title);
    }

    // The file menu's entries, from its bottom up, where the main window of
    // 1280 x 1024 shows them once the menu has come up.
    enum class FileEntry { New, Save, Load, Exit };

    // Clicks "file" in the main menu, waits until the file menu has come to
    // rest (its entry's caption the same in two shots) and clicks the entry.
    static void ChooseFromFileMenu(XInputDriver& input, FileEntry entry)
    {
        const int height = input.Screenshot().height;
        input.ClickAt(33, height - 16);
        const int y = height - 45 - 25 * static_cast<int>(entry);
        int lastCaption = -1;
        for (int i = 0; i < 40; ++i) {
            const datakit::Image shot = input.Screenshot();
            int caption = 0;
            for (int v = y - 10; v < y + 10; ++v)
                for (int u = 15; u < 80; ++u) {
                    const datakit::Rgba p = shot.Get(u, v);
                    caption += p[0] > 220 && p[1] > 220 && p[2] > 220 ? 1 : 0;
                }
            if (caption > 30 && caption == lastCaption)
                break;
            lastCaption = caption;
            std::this_thread::sleep_for(250ms);
        }
        input.ClickAt(40, y);
    }

    // The screen now; with ZOE_SHOT_DIR set, also kept there as NAME.png.
    static datakit::Image KeepShot(XInputDriver& input, const std::string& name)
    {
        datakit::Image shot = input.Screenshot();
        if (const char* dir = std::getenv("ZOE_SHOT_DIR"))
            datakit::WritePng(std::filesystem::path(dir) / (name + ".png"), shot);
        return shot;
    }
};

