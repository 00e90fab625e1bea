/*
 * Builds the text files of the installed tree in memory and writes them out. SceneConfiguration
 * and HelpPage return fixed text, and the shader text comes from GrassVertexProgram. WriteTexts
 * makes the folders, turns each string into bytes and hands it to the byte writer, stopping at the
 * first failure. The texts depend on no input, so each run produces the same content.
 */
#include "texts.h"

#include <vector>

#include "file_output.h"

// Each entry is one "key: value" line without its ending. The loop below adds the ending, so a new
// entry must not carry its own.
std::string SceneConfiguration() {
    // Keys the scene reads, then three terrain lines it skips.
    const char* const lines[] = {
        "viewport: 1100 800",
        "fov_angle: 45",
        "znear: 5",
        "zFar: 15000",
        "Color: 0 0 0 .5",
        "scene_limit_x_max: 20000",
        "scene_limit_x_min: 0",
        "scene_limit_y_max: 20000",
        "scene_limit_y_min: 0",
        "scene_limit_z_max: 20000",
        "scene_limit_z_min: 0",
        "number_of_objects: 800",
        "number_of_moving_objects: 10",
        "min_node_size_limit: 2000",
        "height_map: Terrain.raw",
        "terrain_texture1: Terrain.bmp",
        "terrain_texture2: Detail.bmp",
    };
    std::string text;
    // The carriage return is spelled out, so the line ending does not depend on the platform the
    // tool is built on. The last line gets one too.
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// The whole page is one literal with its style sheet inside, so it needs no other file beside it.
// The arrow keys are written as HTML entities, which keeps this source plain ASCII although the
// page declares UTF-8.
std::string HelpPage() {
    // The doctype follows the opening parenthesis directly, since a line break there would become
    // the first character of the page. Quotes and backslashes need no escaping in a raw string,
    // but a closing parenthesis followed directly by a double quote would end it early.
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Zoetropica help</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.5;
       color: #1a2430; background: #f6f2e8; }
h1 { color: #0e3a5a; border-bottom: 2px solid #8fd6e8; }
h2 { color: #0e3a5a; margin-top: 1.6em; }
dt { font-weight: bold; margin-top: 0.6em; }
dd { margin-left: 1.5em; }
kbd { background: #e4dccb; border-radius: 3px; padding: 0 0.3em; }
</style>
</head>
<body>
<h1>Zoetropica</h1>
<p>Zoetropica is an artificial-life laboratory. You make a world, seed it with energy sources,
plants, rocks, trees, corpses and animals, and watch evolution happen. Every animal is steered only by
a small recurrent neural net that sees through three eyes; whatever behaviour appears has been
selected over the generations, never written by hand.</p>

<h2>Moving around</h2>
<dl>
<dt><kbd>&uarr;</kbd> <kbd>&darr;</kbd></dt><dd>move the camera forward and back</dd>
<dt><kbd>&larr;</kbd> <kbd>&rarr;</kbd></dt><dd>turn the camera</dd>
<dt><kbd>A</kbd> <kbd>Q</kbd></dt><dd>move in along the view and back out again</dd>
<dt>click a creature</dt><dd>follow it and show its age, energy, generation and size</dd>
<dt>full screen map</dt><dd>the whole world seen from above; "3D View" goes back</dd>
<dt><kbd>Esc</kbd></dt><dd>leave (you are offered to save the world first)</dd>
</dl>

<h2>Load, save and graphics</h2>
<dl>
<dt>Load world</dt><dd>Select a world to load.</dd>
<dt>Save world</dt><dd>Type the name to save your world as.</dd>
<dt>Update graphics</dt><dd>How many time steps of the simulation run per graphics update. More than
one time step per frame is shown only in the full-screen map.</dd>
</dl>

<h2>A new world</h2>
<p>The parameters decide how harsh or gentle the world is. Too harsh and the animals starve; too
gentle and a population explosion is followed by a die-off. The defaults should give a stable
ecosystem.</p>
<dl>
<dt>World</dt><dd>The name of the new world.</dd>
<dt>Number Energy Sources</dt><dd>Energy sources feed the plants. More sources give more plant habitat,
but plants cannot grow where the energy is too high.</dd>
<dt>Number of Blocks</dt><dd>Geographical boundaries, shown as rocks and trees.</dd>
<dt>Start Number of Animals</dt><dd>The initial number of inhabitants.</dd>
<dt>Plant Food Mult</dt><dd>Energy per unit of plant for a herbivore; the outcome is very sensitive
to it.</dd>
<dt>World Size</dt><dd>Width of the world in units. A large plant is 14 units across, a large rock
40; worlds of 2000 to 5000 worked well.</dd>
<dt>Plant Grow Period</dt><dd>The plants' metabolism: how quickly they grow, reproduce and die. Very
sensitive.</dd>
<dt>Start Num Plants</dt><dd>Plant seeds scattered at random.</dd>
<dt>Plants Head Start</dt><dd>Rounds of plant growth before the animals are introduced; reduce it if
the start takes too long.</dd>
<dt>Herbivores Only</dt><dd>No omnivores or predators are born.</dd>
<dt>Leave Corpses</dt><dd>Dead animals leave edible corpses.</dd>
<dt>All Plants Edible</dt><dd>Herbivores may eat any plant; otherwise only plants about their own size
or smaller.</dd>
<dt>Allow Speciation</dt><dd>Only fairly similar animals may mate.</dd>
<dt>Pond File</dt><dd>The pond file through which worlds exchange animals. Importing from a pond
shared with an established world can speed up a new one.</dd>
<dt>Import Animals</dt><dd>Periodically import an animal from the pond file.</dd>
<dt>Export Animals</dt><dd>Periodically export an animal to it.</dd>
</dl>

<h2>Who lives here</h2>
<dl>
<dt>Algae, weeds and sun plants</dt><dd>Plants of the small, middle and large kind. They grow best at a
favoured energy level around the energy sources, seed, age and die.</dd>
<dt>Ants</dt><dd>Herbivores: they eat plants.</dd>
<dt>Ladybugs</dt><dd>Omnivores: plants, corpses and other animals.</dd>
<dt>Spiders</dt><dd>Carnivores: they hunt other animals and eat corpses.</dd>
<dt>Energy sources</dt><dd>The glowing fountains that feed the plants.</dd>
</dl>
</body>
</html>
)";
}

// Returns true only when all three files were written. The error pointer may be null as far as the
// folder check is concerned; it is passed on unchanged to the byte writer.
bool WriteTexts(const std::filesystem::path& root, std::string* error) {
    std::error_code ec;
    // Creating "Help" also creates the root and any missing parents, so this one call prepares the
    // folders for all three files. Folders that already exist are no error.
    std::filesystem::create_directories(root / "Help", ec);
    if (ec) {
        if (error) *error = "cannot create " + (root / "Help").string() + ": " + ec.message();
        return false;
    }
    // Copies character for character, so the CR LF pairs of the configuration and the plain line
    // feeds of the other two texts go to the writer as they are.
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // The && chain fixes the order: when one write fails, the later ones are not tried and the
    // files already written stay. "Init.txt" comes last, so a failure on either of the others
    // leaves it as it was before the run.
    return datakit::WriteBytes(root / "cg_grass.cg", bytes(GrassVertexProgram()), error) &&
           datakit::WriteBytes(root / "Help" / "index.html", bytes(HelpPage()), error) &&
           datakit::WriteBytes(root / "Init.txt", bytes(SceneConfiguration()), error);
}
