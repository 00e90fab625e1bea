#pragma once
#include "dialog_window.h"

// What the dialog windows and message boxes of both programs share: the
// interface font, installed beside the programs (and so found in the working
// directory), at 10 points, and button widths that fit their labels in it.

inline constexpr const char* kDialogFontFile = "BankGothicMed.ttf";
constexpr float kDialogFontPoints = 10.0f;

// A dialog window of this size with the shared font.
inline DialogWindowOptions DialogOptions(const char* title, int width, int height, int closeCode = 2)
{
    DialogWindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.closeCode = closeCode;
    options.fontFile = kDialogFontFile;
    options.fontPoints = kDialogFontPoints;
    return options;
}

// Inside a frame: one width for a row of buttons, wide enough for the widest
// of their labels and never narrower than `least`.
float ButtonRowWidth(std::initializer_list<const char*> labels, float least = 96.0f);

// Inside a frame: the height of a list box that shows `rows` entries.
float ListBoxHeight(int rows);
