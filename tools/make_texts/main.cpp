// make_texts <installed tree>: writes the scene configuration "Init.txt", the
// help page and the vertex program "cg_grass.cg" into the installed tree.
#include <cstdio>
#include <string>

#include "texts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texts <installed tree>\n");
        return 2;
    }
    std::string error;
    if (!WriteTexts(argv[1], &error)) {
        std::fprintf(stderr, "make_texts: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
