#pragma once
#include "world.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct PlatformWindow;

// A species as the view shows it: its census id (-1 before the animal was
// counted) and its colour on the species map (red, green, blue from 0 to 1),
// its own while it is among the largest, else the grey the others share.
struct SpeciesShown {
    int32_t species;
    std::array<float, 3> colour;
    bool ownColour;
};

// What the shell asks of the view that draws the world in the main window,
// as a table: the program fills it with its life view (UseLifeView); tests
// fill it with their own. An entry left empty must not be called.
struct ViewActions {
    // Once the main window exists, before the World's first world: makes the
    // view that draws in it and shows the simulation's worlds through it.
    std::function<void(PlatformWindow& window)> open;
    // After the World's shutdown: the view is gone.
    std::function<void()> close;
    // Renders a frame and shows it (swaps the window's buffers).
    std::function<void()> drawFrame;
    std::function<void(int32_t command)> cameraCommand; // view_codes.h
    // The mouse dragged that many pixels right and down: the camera turns.
    std::function<void(int32_t right, int32_t down)> drag;
    std::function<void(int32_t width, int32_t height)> windowResized;
    // What a left click at (x, y) (window pixels, y downward) means: a click
    // code of view_codes.h, or -1 while no world is shown.
    std::function<int32_t(int32_t x, int32_t y)> click;
    std::function<void(bool on)> setMapMode; // the full-screen map instead of the 3D view
    std::function<bool()> mapMode;
    std::function<void(const WorldInfo& info)> setStatistics;
    // The selected object's view slot (-1: none), and selecting one as a
    // click on it would.
    std::function<int32_t()> selectedSlot;
    std::function<void(int32_t slot)> select;
    // A notice over the frames drawn in the next `forMs` milliseconds, and
    // whether one is still shown.
    std::function<void(const std::string& text, uint64_t forMs)> showNotice;
    std::function<bool()> noticeShown;
    // After a round whose statistics were sent: what the live graph and the
    // species map keep of it.
    std::function<void()> watchRound;
    // The species the view's census last counted for the animal a view slot
    // shows, in its colour on the map coloured by species.
    std::function<SpeciesShown(int32_t slot)> speciesOfSlot;
};

// The table the shell calls through.
ViewActions& ShellView();

// The World's GraphicsUpdate and the view's map go together: drawing only
// every so many rounds shows the full-screen map (GraphicsUpdate below 1 is
// refused), and leaving the map for the 3D view draws every round again.
void SetGraphicsUpdate(int32_t n);
// A world that begins comes with its view in the 3D view: when the World
// draws only every so many rounds (the period the user chose, or the one a
// new world took over), the map is shown again, so that the 3D view never
// jumps that many rounds a frame.
void ShowTheMapWhenDrawingSeldom();
// The view's click code for a left click, after leaving the map when the
// click left it.
int32_t ClickTheView(int32_t x, int32_t y);
