#pragma once
// Reading ".3oc" model files (their layout: model_records.h). The parser
// checks every count against what the file holds.

#include "byte_span.h"
#include "model_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct VA;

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
