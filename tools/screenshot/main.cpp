// screenshot FILE.png: the screen of the display DISPLAY names, as PNG.
#include "x_screenshot.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot FILE.png\n");
        return 2;
    }
    std::string error;
    if (!WriteScreenPng(argv[1], &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
