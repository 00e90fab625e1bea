#pragma once
// A working folder of its own, message boxes recorded instead of shown, and
// a World and a view that only record what the shell asks of them.
#include "message_box.h"
#include "temp_dir.h"
#include "view_actions.h"
#include "view_codes.h"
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
        SetQuestionHook([this](const std::string& caption, const std::string& text) {
            questions.push_back(caption + "|" + text);
            return answerYes;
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

        ViewActions& view = ShellView();
        view = ViewActions{};
        view.drawFrame = [this] { ++draws; };
        view.click = [this](int32_t x, int32_t y) {
            viewCalls.push_back("click " + std::to_string(x) + " " + std::to_string(y));
            if (clickCode == kClickMap)
                mapMode = !mapMode;
            return clickCode;
        };
        view.windowResized = [this](int32_t width, int32_t height) {
            viewCalls.push_back("resized " + std::to_string(width) + " " + std::to_string(height));
        };
        view.setMapMode = [this](bool on) { mapMode = on; };
        view.mapMode = [this] { return mapMode; };
        view.drag = [this](int32_t right, int32_t down) {
            viewCalls.push_back("drag " + std::to_string(right) + " " + std::to_string(down));
        };
        view.cameraCommand = [this](int32_t command) { viewCalls.push_back("camera " + std::to_string(command)); };
        view.showNotice = [this](const std::string& text, uint64_t) { notices.push_back(text); };
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetQuestionHook(nullptr);
        ShellWorld() = WorldActions{};
        ShellView() = ViewActions{};
        TempDirTest::TearDown();
    }

    std::vector<std::string> boxes;     // "caption|text"
    std::vector<std::string> questions; // "caption|text"
    bool answerYes = true;
    int newWorldCalls = 0;
    std::optional<WorldParams> newWorldParams; // nothing: made from the defaults
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
    std::vector<int32_t> graphicsUpdates;
    int draws = 0; // frames the view was asked to draw
    std::vector<std::string> viewCalls; // "click X Y", "resized W H", "drag R D", "camera C"
    std::vector<std::string> notices;   // shown over the view
    int32_t clickCode = -1; // what a click on the view answers; kClickMap toggles the map
    bool mapMode = false;
    bool loadSucceeds = true;
    std::string loadProblem; // why a failing load refused its file
    bool saveSucceeds = true;
};

inline std::string RangeBox(const char* name, int min, int max)
{
    return "Value out of Bounds|Sorry, " + std::string(name) + " must be between " + std::to_string(min) +
           " and " + std::to_string(max) + "\n";
}
