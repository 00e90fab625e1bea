#include "scene_config.h"

#include "ascii_parser.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Length of the leading decimal number of `word` (sign, digits, and for reals
// a fraction and an exponent), 0 when there is none. Only plain decimal
// notation counts: "inf", "nan" and hexadecimal forms are not numbers here.
size_t NumberLength(const char* word, bool real)
{
    size_t i = 0;
    if (word[i] == '+' || word[i] == '-')
        ++i;
    size_t digits = 0;
    while (IsDigit(word[i])) {
        ++i;
        ++digits;
    }
    if (real && word[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (IsDigit(word[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (real && (word[i] == 'e' || word[i] == 'E')) {
        size_t j = i + 1;
        if (word[j] == '+' || word[j] == '-')
            ++j;
        if (IsDigit(word[j])) {
            while (IsDigit(word[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

int32_t ConfigInteger(const char* word)
{
    const size_t length = NumberLength(word, false);
    if (length == 0)
        return 0;
    const std::string number(word, length);
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

double ConfigReal(const char* word)
{
    const size_t length = NumberLength(word, true);
    if (length == 0)
        return 0.0;
    const std::string number(word, length);
    const double value = std::strtod(number.c_str(), nullptr);
    // An exponent beyond the double range reads as the largest finite value.
    return std::isfinite(value) ? value : std::copysign(DBL_MAX, value);
}

bool ReadSceneConfiguration(const std::string& path, SceneConfig& config)
{
    config = SceneConfig{};
    ASCIIParser parser;
    if (!parser.Open(path.c_str()))
        return false;
    char word[ASCIIParser::kWordBufferSize];
    auto next = [&]() -> const char* { return parser.ReadWord(word, sizeof word); };
    auto nextInteger = [&]() { return ConfigInteger(next()); };
    auto nextReal = [&]() { return ConfigReal(next()); };

    while (!ASCIIParser::IsEndMarker(next())) {
        const std::string key = word;
        if (key == "viewport:") {
            config.viewportWidth = nextInteger();
            config.viewportHeight = nextInteger();
        } else if (key == "fov_angle:") {
            config.fieldOfView = nextReal();
        } else if (key == "znear:") {
            config.nearDistance = nextReal();
        } else if (key == "zFar:") {
            config.farDistance = nextReal();
        } else if (key == "Color:") {
            // OpenGL clears with components in 0..1; a value beyond a
            // float's range must not reach the conversion at all.
            for (float& component : config.clearColour)
                component = static_cast<float>(std::clamp(nextReal(), 0.0, 1.0));
        } else if (key == "scene_limit_x_max:") {
            config.limits[1] = nextReal();
        } else if (key == "scene_limit_x_min:") {
            config.limits[0] = nextReal();
        } else if (key == "scene_limit_y_max:") {
            config.limits[3] = nextReal();
        } else if (key == "scene_limit_y_min:") {
            config.limits[2] = nextReal();
        } else if (key == "scene_limit_z_max:") {
            config.limits[5] = nextReal();
        } else if (key == "scene_limit_z_min:") {
            config.limits[4] = nextReal();
        } else if (key == "number_of_objects:") {
            config.objectCapacity = std::clamp(nextInteger(), 0, kMaxConfiguredObjects);
        } else if (key == "number_of_moving_objects:") {
            config.movingObjects = nextInteger();
        } else if (key == "min_node_size_limit:") {
            config.minNodeSize = nextReal();
        }
        // A value word read above may itself be the end marker: the loop's
        // next read then returns the marker again and ends.
        if (ASCIIParser::IsEndMarker(word))
            break;
    }
    parser.Close();
    return true;
}
