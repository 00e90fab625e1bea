#pragma once
// Where the texts over the view go: the statistics and the title along the
// top of the window, and the lines of the information panel. Plain
// arithmetic on the window's size, the fonts' sizes and the texts' widths
// (which the caller measures), so that it can be checked without a window.
// Positions are window pixels from the bottom-left corner, each a text's
// baseline origin.

#include <array>

struct TextPlace {
    float x = 0;
    float y = 0;
    float scale = 1;
};

// The x of a unit written after a number: its usual place, or a space after
// the number's text where that reaches so far.
float UnitX(float usualX, float textRight, float spaceWidth);

// The three statistics lines, at 0.01 of the width from the left and 0.025,
// 0.05 and 0.075 of the display mode's height (the fonts are made for it)
// below the top, at scale 0.9. In a window of another size they keep that
// distance from the top and from each other, since the fonts keep their
// size.
std::array<TextPlace, 3> StatisticsPlaces(int width, int height, int displayHeight);

// The title: at 0.56 of the width, 0.055 of the display mode's height below
// the top (the title font's size). In a window too narrow for it there, it
// moves left to end at the right margin, and where it would then cover the
// statistics (ending at statisticsRight) it becomes smaller, starting an
// interface-font size after them.
TextPlace TitlePlace(int width, int height, int displayHeight, int interfaceFontSize, float titleWidth,
                     float statisticsRight);

// The panel whose top-left corner is (left, top): the name at scale 1.4,
// then each detail line at scale 0.8, with room above the name and between
// the lines.
TextPlace PanelLinePlace(float left, float top, int interfaceFontSize, int line);
