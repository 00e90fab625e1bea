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
// The parser checks every count against what the file holds.

#include "byte_span.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct VA;

constexpr float kModelVersion = 1.2f;
constexpr int32_t kMaxModelName = 50;
// Texture ids of the model registry run 1..15, and every texture record costs
// a layer of coordinates per triangle: more records than that are damage.
constexpr int32_t kMaxModelTextures = 15;

struct ModelTextureRecord {
    int32_t id = 0;
    std::string fileName;
    double unused = 0.0;
    double uOffset = 0.0;
    double vOffset = 0.0;
};

struct ModelFileHeader {
    int32_t structureId = 0;
    std::string name;
    int32_t alphaTexture = 0;
    double placement[6] = {0, 0, 0, 0, 0, 0};
    float colour[3] = {0, 0, 0};
    std::vector<ModelTextureRecord> textures;
    int32_t reserved[3] = {0, 0, 0};
    int32_t triangleCount = 0;
};

enum class ModelStatus {
    Ok,
    CannotOpen,
    BadVersion,
    BadStructureId,
    NameTooLong,
    NonZeroField,
    Corrupt, // short file or an impossible count
};

// Reads fields 1 to 13 (up to and including the triangle count).
ModelStatus ParseModelHeader(ByteSpan& in, bool withPlacement, ModelFileHeader& out);

// Reads the positions, normals and (when the file goes on and the VA has
// texture layers) the texture coordinates into layer 0 of va, which is sized
// for the header's triangle count. The bounding box grows with each position.
ModelStatus ParseModelGeometry(ByteSpan& in, VA& va, double boundingBox[6]);

// The geometry a header announces, read into a new VA with one coordinate
// layer per texture: layer j is layer 0 shifted by texture j's offsets.
// Nothing is allocated before the file is known to hold every triangle's
// positions and normals; on failure `out` stays empty.
ModelStatus ReadModelGeometry(ByteSpan& in, const ModelFileHeader& header, std::unique_ptr<VA>& out,
                              double boundingBox[6]);

// Minimums at the largest float32, maximums at the smallest positive normal
// float32: a maximum never drops below that.
void ResetModelBoundingBox(double boundingBox[6]);
void GrowModelBoundingBox(double boundingBox[6], const std::vector<double>& positions);
