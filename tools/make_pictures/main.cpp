// make_pictures <installed tree> <font>: writes the ground, spark, sky,
// interface, map and start-up pictures into the installed tree; the start-up
// picture's lettering is set in the TrueType font given.
#include <cstdio>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures <installed tree> <font>\n");
        return 2;
    }
    std::string error;
    if (!WritePictures(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "make_pictures: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
