#pragma once
#include <span>
#include <string>

// One row of the keys and mouse table the Help dialog shows above its text:
// what the user presses or clicks, and what it does. A new key gets a row of
// the table in help_text.cpp.
struct HelpKey {
    const char* input;
    const char* action;
};
std::span<const HelpKey> HelpKeys();
// The watcher's keys (pause, speed, screenshots, panels, finding creatures).
std::span<const HelpKey> WatcherKeys();

// The text of the Help dialog: nine blocks, each ending with an empty line,
// lines separated by carriage return and line feed (as the read-only edit
// shows them).
std::string HelpText();
