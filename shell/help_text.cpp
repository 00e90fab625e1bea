/*
 * Holds the fixed texts behind the Help dialog and hands them out in two forms. The key tables are
 * returned as spans over constant arrays that live as long as the program, so a caller may keep
 * them and nothing is copied. The long text is stored as blocks with plain "\n" line ends, which
 * HelpText joins, in the order they are listed, into a new string on each call. Nothing here
 * changes at run time, so the functions may be called in any order.
 */
#include "help_text.h"

#include <array>

namespace {

// The array takes its size from its rows, so a new row reaches callers through the span with no
// count to update, and rows are received in the order written here. Both strings of a row must be
// given: one left out would be a null pointer.
constexpr HelpKey kHelpKeys[] = {
    {"Up / Down arrow", "Move the camera forward / back (it stops following a creature)"},
    {"Left / Right arrow", "Turn the camera left / right"},
    {"A / Q, or the mouse wheel", "Move the camera down / up along its line of sight"},
    {"Drag with the left button", "Turn the view right and left, up and down"},
    {"Escape", "End the run: the Save dialog saves, ends without saving, or goes back to the world"},
    {"Alt+/ or Alt+?", "About Zoetropica"},
    {"Click on a creature, plant or rock (or a few pixels beside it)",
     "Pick it: the panel on the right tells what it is (a creature's age, energy, generation and size), and "
     "the camera follows it"},
    {"Click \"file\"", "The file menu: new, save, load and exit"},
    {"Click \"option\"", "The Update Graphics dialog: how many rounds run per picture"},
    {"Click \"help\"", "This help, with the About box under its ABOUT button"},
    {"Click \"full screen map\"", "The map of the whole world, and back to the 3D view"},
    {"Click on the full-screen map", "Move the camera there"},
};

// The watcher's keys: the Help dialog lists them after the ones above, and
// the F1 card shows them with the camera keys.
constexpr HelpKey kWatcherKeys[] = {
    {"Space", "pause and resume the world (the view goes on)"},
    {"+ / -", "more or fewer rounds per drawn frame (1 to 100)"},
    {"F2", "speed, rounds per second and frames per second"},
    {"F12", "screenshot into Screenshots/"},
    {"F11", "start / stop a recording into Recordings/ (an MP4 with ffmpeg, else PNG files)"},
    {"G", "live graph of the populations"},
    {"I", "creature panel: genes, lineage and net of the selected animal"},
    {"Tab / Shift+Tab", "next / previous animal"},
    {"O, H", "the oldest animal, the one of the highest generation"},
    {"C", "the maps' animals coloured by species, the largest named in the map's legend"},
    {"F1", "the card of these keys"},
};

// One block per entry, lines separated by "\n" here; HelpText turns them into
// the edit's line breaks.
const std::array<const char*, 9> kHelpBlocks = {
    "HELP ZOETROPICA...\n"
    "=================\n"
    "LOAD WORLD DIALOG: Select a world from the list to load it.\n"
    "SAVE WORLD DIALOG: Type the name to save your world as.\n"
    "UPDATE GRAPHICS DIALOG: How many time steps of the simulation run per graphics update. "
    "More than one time step per frame is only possible in the full screen 2D mode.",

    "NEW WORLD DIALOG: The parameters decide how harsh or how gentle the world is. A world that "
    "is too harsh starves its animals; one that is too gentle gives a population explosion "
    "followed by a die-off. The defaults should give a stable ecosystem.",

    "World: The name of the new world.\n"
    "Number Energy Sources: Energy sources feed the plants. More sources give more plant "
    "habitat, but plants cannot grow where the energy is too high.",

    "Number of Blocks: Geographical boundaries, shown as rocks and trees.\n"
    "Start Number of Animals: The initial number of inhabitants.\n"
    "Plant Food Mult: The energy a herbivore gains per unit of plant it eats. The outcome of "
    "the world is very sensitive to it.",

    "World Size: The width of the world in units. A large plant is 14 units across, a large "
    "rock 40; worlds of 2000 to 5000 units have worked well.\n"
    "Plant Grow Period: The plants' metabolism: how quickly they grow, reproduce and die. Very "
    "sensitive.",

    "Start Num Plants: The number of plant seeds scattered at random.\n"
    "Plants Head Start: The number of rounds the plants grow before the animals are "
    "introduced. Reduce it if the start takes too long.",

    "Herbivores Only: No omnivores or predators are born.\n"
    "Leave Corpses: Dead animals leave edible corpses.\n"
    "All Plants Edible: Herbivores may eat any plant; otherwise only plants about their own "
    "size or smaller.",

    "Allow Speciation: Only fairly similar animals may mate.\n"
    "Pond File: The pond file through which worlds exchange animals. Importing from a pond "
    "shared with an established world can speed up a new one.",

    "Import Animals: Periodically import an animal from the pond file.\n"
    "Export Animals: Periodically export an animal to the pond file.",
};

} // namespace

std::span<const HelpKey> HelpKeys()
{
    return kHelpKeys;
}

// Kept apart from HelpKeys so that a caller can show these rows without the mouse and menu rows. A
// caller that wants both tables has to ask for each.
std::span<const HelpKey> WatcherKeys()
{
    return kWatcherKeys;
}

// Each "\n" grows into two characters, so a block "a\nb" comes out as "a\r\nb\r\n\r\n". The blocks
// must not hold "\r\n" themselves: the loop would turn it into "\r\r\n".
std::string HelpText()
{
    std::string text;
    // The array's declared size must match its list of blocks. One too many does not compile, but
    // one too few (or a missing comma, which joins two blocks) leaves a null pointer at the end,
    // which the inner loop would read through.
    for (const char* block : kHelpBlocks) {
        for (const char* c = block; *c != '\0'; ++c) {
            if (*c == '\n')
                text += "\r\n";
            else
                text += *c;
        }
        text += "\r\n\r\n"; // the block's last line, then its empty line
    }
    // The last block keeps its closing empty line too; nothing is trimmed.
    return text;
}
