/*
 * Works out text positions and scales purely from its arguments, keeping no state. Heights are
 * subtracted from the top because y grows upward. TitlePlace takes the right edge of the
 * statistics, so their width has to be known first.
 */
#include "overlay_layout.h"

#include <algorithm>

namespace {

constexpr float kStatisticsScale = 0.9f;
constexpr float kNameScale = 1.4f;
constexpr float kDetailScale = 0.8f;

} // namespace

float UnitX(float usualX, float textRight, float spaceWidth)
{
    return std::max(usualX, textRight + spaceWidth);
}

std::array<TextPlace, 3> StatisticsPlaces(int width, int height, int displayHeight)
{
    std::array<TextPlace, 3> places;
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = {0.01f * static_cast<float>(width),
                     static_cast<float>(height) - 0.025f * static_cast<float>(i + 1) * static_cast<float>(displayHeight),
                     kStatisticsScale};
    return places;
}

TextPlace TitlePlace(int width, int height, int displayHeight, int interfaceFontSize, float titleWidth,
                     float statisticsRight)
{
    const float w = static_cast<float>(width);
    const float margin = 0.01f * w;
    const float gap = static_cast<float>(interfaceFontSize);
    TextPlace place{0.56f * w, 0, 1};
    place.x = std::min(place.x, w - margin - titleWidth);
    if (place.x < statisticsRight + gap) {
        place.x = statisticsRight + gap;
        // With w 400, a title 200 wide, statistics ending at 230 and font size 16, x becomes 246
        // and the scale (396 - 246) / 200 = 0.75. An empty title skips the division by zero.
        place.scale = titleWidth > 0 ? std::clamp((w - margin - place.x) / titleWidth, 0.0f, 1.0f) : 1;
    }
    // Uses the final scale, so a shrunken title sits nearer the top.
    place.y = static_cast<float>(height) - 0.055f * static_cast<float>(displayHeight) * place.scale;
    return place;
}

TextPlace PanelLinePlace(float left, float top, int interfaceFontSize, int line)
{
    const float font = static_cast<float>(interfaceFontSize);
    // Most of a font size of room above the name, a little less below it,
    // and detail lines half their height apart.
    const float nameY = top - 0.8f * font - kNameScale * font;
    if (line == 0)
        return {left + 30, nameY, kNameScale};
    return {left + 30, nameY - 0.6f * font - 1.5f * kDetailScale * font * static_cast<float>(line),
            kDetailScale};
}
