#pragma once
#include <cstdio>
#include <string>

// The program's text files (error log, statistics logs) are written in text
// mode as the desktop it was made for writes them: every line break is a
// carriage return and a line feed.
void WriteTextMode(std::FILE* stream, const char* text);
// The bytes WriteTextMode writes for `text`.
std::string TextModeBytes(const char* text);
