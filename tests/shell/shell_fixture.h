#pragma once
// A working folder of its own, message boxes recorded instead of shown, and
// a World that only records what the shell asks of it.
#include "message_box.h"
#include "temp_dir.h"
#include "world_actions.h"
#include "world_dialogs.h"
#include "world_params.h"

#include <optional>
#include <string>
#include <vector>

class ShellTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + "|" + text);
        });
        WorldHeader& header = World_Header();
        header = WorldHeader{};
        SetCompiledInDefaults(header.params);
        FileNameMemory() = {};

        WorldActions& world = ShellWorld();
        world = WorldActions{};
        world.newWorld = [this](const WorldParams* params) {
            ++newWorldCalls;
            newWorldParams = params != nullptr ? std::optional<WorldParams>(*params) : std::nullopt;
        };
        world.load = [this](const char* name) {
            loaded.push_back(name);
            return loadSucceeds;
        };
        world.loadProblem = [this] { return loadProblem; };
        world.save = [this](const char* name) {
            saved.push_back(name);
            return saveSucceeds;
        };
        world.setGraphicsUpdate = [this](int32_t n) { graphicsUpdates.push_back(n); };
        world.drawGraphics = [this] { ++draws; };
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        ShellWorld() = WorldActions{};
        TempDirTest::TearDown();
    }

    std::vector<std::string> boxes; // "caption|text"
    int newWorldCalls = 0;
    std::optional<WorldParams> newWorldParams; // nothing: made from the defaults
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
    std::vector<int32_t> graphicsUpdates;
    int draws = 0; // frames the view was asked to draw
    bool loadSucceeds = true;
    std::string loadProblem; // why a failing load refused its file
    bool saveSucceeds = true;
};

inline std::string RangeBox(const char* name, int min, int max)
{
    return "Value out of Bounds|Sorry, " + std::string(name) + " must be between " + std::to_string(min) +
           " and " + std::to_string(max) + "\n";
}
