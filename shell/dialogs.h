#pragma once
// The program's modal dialogs. Each runs a loop of its own until it ends and
// returns its end code; no round runs while one is open.

constexpr int kSaveDialog = 101;
constexpr int kUpdateGraphicsDialog = 106;
constexpr int kLoadDialog = 110;
constexpr int kNewWorldDialog = 111;
constexpr int kAboutDialog = 112;
constexpr int kHelpDialog = 150;

// Save, Update Graphics, Load, New World or Help by its number; any other
// number is a fatal "Dialog: Unsupported DialogType".
int ShowDialog(int type);
// The About box (the window command that asks for it and the Help dialog's
// "ABOUT" button, not ShowDialog).
int ShowAboutDialog();

// The Save dialog as the end of a run offers it, with a way back: OK saves
// and ends (1), CANCEL ends without saving (2), "BACK TO WORLD" and Escape
// return to the running world (kBackToWorld).
constexpr int kBackToWorld = 3;
int ShowExitDialog();
