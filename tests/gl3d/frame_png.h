#pragma once
// Looking at what a drawing test drew: with ZOE_FRAME_DIR set, the window's
// current picture is written there as a PNG named after the test and a tag.
#include <string>

void SaveFrameIfAsked(const std::string& tag);
