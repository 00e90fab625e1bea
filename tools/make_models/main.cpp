// make_models <installed tree>: writes the models, their textures and the
// model registry into "ALifeScene" of the installed tree.
#include <cstdio>
#include <string>

#include "write_models.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_models <installed tree>\n");
        return 2;
    }
    std::string error;
    if (!WriteModelTree(argv[1], &error)) {
        std::fprintf(stderr, "make_models: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
