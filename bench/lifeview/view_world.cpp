/*
 * Prepares a scratch folder, makes it the working directory of the whole process, then opens the
 * window, attaches the view and loads the world by name, in that order. A failed window or load
 * leaves ready false and a message on stderr.
 */
#include "view_world.h"

#include "world.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

ViewWorld::ViewWorld(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / (std::string("zoe-") + name);
    // Leftovers of an earlier run would make the copy and the links below throw.
    fs::remove_all(folder);
    fs::create_directories(folder / "DataDir");
    fs::copy_file(fs::path(ZOE_DIST_DIR) / "DataDir" / "DefaultWorld.lif", folder / "DataDir" / "DefaultWorld.lif");
    for (const fs::directory_entry& entry : fs::directory_iterator(ZOE_DIST_DIR))
        if (entry.path().filename() != "DataDir")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    fs::current_path(folder);
    PlatformWindowOptions options;
    options.width = 1280;
    options.height = 1024;
    options.hidden = true;
    if (!PlatformCreateWindow(options, window)) {
        std::fprintf(stderr, "%s: no window (%s)\n", name, PlatformLastError());
        return;
    }
    SetWorldView(&view);
    World_Init();
    // Engine() dereferences the view's engine, so ready also requires that there is one.
    ready = World_Load("DefaultWorld") && view.Engine() != nullptr;
    if (!ready)
        std::fprintf(stderr, "%s: DefaultWorld did not load\n", name);
}

void StartCamera(GL3DCamera& camera)
{
    camera.position[0] = 500;
    camera.position[1] = 250;
    camera.position[2] = 500;
    camera.rotation[0] = 20;
    camera.rotation[1] = 135;
}
