#pragma once
// The ".3oc" model file, little-endian, no padding:
//   float32 version (1.2), int32 structure id (0..199), int32 name length
//   (at most 50) and the name, int32 alpha-texture flag, [placement variant
//   only: 6 float64 position x, y, z and rotation x, y, z], 3 float32 colour,
//   int32 texture count T (at most 15) and T records (int32 id, int32 length
//   and file name, float64 unused, float64 u offset, float64 v offset), int32
//   extra-name flag (when not 0: int32 length and that many characters,
//   ignored), 3 int32 reserved, int32 that must be 0, int32 triangle count K,
//   then 9K float64 positions, 9K float64 normals and, optionally, 6K float64
//   texture coordinates.
//
// Its constants and texture record, one declaration for the engine's reader
// and the tools that write the files.

#include <cstdint>
#include <string>

constexpr float kModelVersion = 1.2f;
constexpr int32_t kMaxModelName = 50;
// Texture ids of the model registry run 1..15, and every texture record costs
// a layer of coordinates per triangle: more records than that are damage.
constexpr int32_t kMaxModelTextures = 15;

struct ModelTextureRecord {
    int32_t id = 0; // of the registry, 1..15 (0: none given)
    std::string fileName;
    double unused = 0.0;
    double uOffset = 0.0;
    double vOffset = 0.0;
};
