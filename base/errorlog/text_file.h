#pragma once
#include <string>

// The program's text files (error log, statistics logs) are written in text
// mode as the desktop it was made for writes them: every line break is a
// carriage return and a line feed.
std::string TextModeBytes(const char* text);
