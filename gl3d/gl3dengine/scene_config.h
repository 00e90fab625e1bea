#pragma once
// The scene's configuration file "Init.txt": whitespace-separated words, each
// key (exact, colon included) followed by its value words. Unknown words,
// unknown keys and their values are skipped one word at a time; a repeated
// key takes its later value; a value word that does not begin with a number
// reads as 0. No OpenGL here, so the reader is tested (and fuzzed) alone.

#include <cstdint>
#include <string>

struct SceneConfig {
    int viewportWidth = 600;
    int viewportHeight = 500;
    double fieldOfView = 45.0;
    double nearDistance = 0.1;
    double farDistance = 5000.0;
    // The scene sets no clear colour of its own: without "Color:" it clears
    // to transparent black. Components are kept within 0..1.
    float clearColour[4] = {0, 0, 0, 0};
    // x min, x max, y min, y max, z min, z max
    double limits[6] = {-20000, 20000, -20000, 20000, -20000, 20000};
    int objectCapacity = 500;
    int movingObjects = 10;
    double minNodeSize = 2000.0;
};

// The largest initial object table a configuration may ask for; larger or
// negative values are brought into 0 .. this, so that a damaged file cannot
// make the scene allocate without bound (the table grows on demand anyway).
constexpr int kMaxConfiguredObjects = 1 << 20;

// Reads the file into `config`, which first takes every default. False when
// the file cannot be opened (the defaults then stand).
bool ReadSceneConfiguration(const std::string& path, SceneConfig& config);

// The leading decimal number of a word, as the configuration reads values:
// an optional sign and digits (integers, saturated to the int range), with an
// optional fraction and exponent for reals; 0 when the word does not begin
// with one.
int32_t ConfigInteger(const char* word);
double ConfigReal(const char* word);
