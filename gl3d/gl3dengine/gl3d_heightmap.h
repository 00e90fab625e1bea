#pragma once
// The ground. Flat mode: one textured quad at height 0 over the scene's x and
// z limits, the picture repeated twenty times each way. Grid mode: a square
// field of byte heights drawn as one triangle strip with two texture units;
// it draws only once a grid has been given (SetGrid).

#include "ascii_parser.h"

#include <cstdint>
#include <vector>

class GL3DHeightMap {
public:
    GL3DHeightMap();
    virtual ~GL3DHeightMap();
    GL3DHeightMap(const GL3DHeightMap&) = delete;
    GL3DHeightMap& operator=(const GL3DHeightMap&) = delete;

    // Flat ground with that picture over the caller's six limits (x min,
    // x max, y min, y max, z min, z max), which must outlive the height map.
    // Returns the texture handle.
    int SetGround(const char* picturePath, const double* limits);
    // Grid mode over size x size points (heights row by row, rows along z;
    // normals three bytes per point, or empty), drawn with that texture.
    void SetGrid(std::vector<uint8_t> gridHeights, std::vector<uint8_t> normals, int gridSize,
                 int texture);
    void Draw();
    // Lookups wrap around the grid; 0 (or untouched outputs) without one.
    int HeightAt(int column, int row) const;
    void NormalAt(int column, int row, int& x, int& y, int& z) const;
    void GridTexCoord(float x, float z) const;

    const double* bounds = nullptr;
    bool flat = false;
    int groundTexture = 0;
    std::vector<uint8_t> heights;
    std::vector<uint8_t> gridNormals;
    int size = 1024;
    int step = 16;
    int gridTexture = 0;
    bool gridReady = false;
    ASCIIParser parser;

private:
    size_t Index(int column, int row) const;
};
