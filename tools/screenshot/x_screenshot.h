#pragma once
// The picture on an X display's screen, for end-to-end tests and for the
// README's screenshots of the running program.

#include "image.h"

#include <string>

struct _XDisplay;

// The whole root window of the display's default screen as an RGB image;
// false when it cannot be read.
bool GrabScreen(_XDisplay* display, datakit::Image& out);

// Grabs the screen of the display named by DISPLAY and writes it as PNG.
bool WriteScreenPng(const std::string& path, std::string* error);
