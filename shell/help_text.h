#pragma once
#include <string>

// The text of the Help dialog: nine blocks, each ending with an empty line,
// lines separated by carriage return and line feed (as the read-only edit
// shows them).
std::string HelpText();
