#pragma once
#include <string>
#include <vector>

#include "canvas.h"
#include "mesh.h"

// One model file of the installed "ALifeScene" folder: the names the life
// view asks for, with the structure id and texture id written into it.
struct ModelFile {
    std::string fileName;  // e.g. "AntL1G1.3oc"
    std::string modelName; // stored in the file, at most 50 characters
    int structureId;       // 1, 2, ... in catalogue order; unique per file
    int textureId;         // 1 .. 15, see texture_sheets.h
    Rgb colour;            // shown only by a reader that draws without textures
    Mesh mesh;
};

// Every model file, in structure id order.
std::vector<ModelFile> BuildModelFiles();
