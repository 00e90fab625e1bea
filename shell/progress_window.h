#pragma once
#include "dialog_window.h"
#include "world_progress.h"

#include <cstdint>
#include <string>

// The two windows that stand while a world is built or read: the start-up
// picture ("Starting... Zoetropica") and the Loading window ("Loading ...").
// Each is shown and painted at once, shows the World module's progress
// reports while it is up, and puts the previous progress callback back when
// it goes. Neither takes input: a long operation is running. When the program
// is asked to end from outside meanwhile, the next report asks the world
// being built to stop building, so the program ends within moments.

enum class ProgressWindowKind { StartUp, Loading };

// The picture the start-up window shows when the installed tree has it;
// otherwise a plain coloured picture with the program's name.
inline constexpr const char* kStartUpPictureFile = "StartUp.bmp";

class ProgressWindow {
public:
    explicit ProgressWindow(ProgressWindowKind kind);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Repaints with the newest report; reports closer together than a frame
    // are only kept (drawing is slower than the World module's reports).
    void Report(const char* stage, int done, int total);

private:
    void Paint();

    ProgressWindowKind kind_;
    DialogWindow window_;
    WorldBuildProgress previous_;
    ImTextureID picture_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::string stage_;
    int done_ = 0;
    int total_ = 0;
    uint64_t lastPaintMs_ = 0;
};

// Runs `work` with the Loading window up (the dialogs' long operations).
void RunWithLoadingWindow(const std::function<void()>& work);

// True once a report asked the world being built or read to stop: the world
// that exists then may not be whole, and the user never ran it.
bool WorldBuildStopped();
