/*
 * Turns the bytes of a model file into a header and a VA of geometry. ParseModelHeader comes first
 * and leaves the span at the first position value; ReadModelGeometry must then get that same span
 * and header, builds the VA and has ParseModelGeometry fill it. Growing only widens the bounding
 * box, so the caller resets it before the first model it is to cover.
 */
#include "model_file.h"

#include "structure_mgr.h"

#include <cfloat>

namespace {

// Every texture record takes at least its id, its name length and three float64.
constexpr size_t kMinTextureRecord = 4 + 4 + 3 * 8;

// The length is held against the bytes left before the string is sized, so a damaged length cannot
// ask for a huge allocation; the sign is tested first because the cast would turn -1 into an
// enormous size.
bool ReadString(ByteSpan& in, int32_t length, std::string& out)
{
    if (length < 0 || static_cast<size_t>(length) > in.Remaining())
        return false;
    out.assign(static_cast<size_t>(length), '\0');
    return in.Bytes(out.data(), out.size());
}

} // namespace

ModelStatus ParseModelHeader(ByteSpan& in, bool withPlacement, ModelFileHeader& out)
{
    float version = 0;
    if (!in.F32(version))
        return ModelStatus::Corrupt;
    if (version != kModelVersion)
        return ModelStatus::BadVersion;
    if (!in.I32(out.structureId))
        return ModelStatus::Corrupt;
    if (out.structureId < 0 || out.structureId >= static_cast<int32_t>(StructureMgr::kCapacity))
        return ModelStatus::BadStructureId;
    int32_t nameLength = 0;
    if (!in.I32(nameLength))
        return ModelStatus::Corrupt;
    // A negative length passes this test and is turned down in ReadString: 51 gives NameTooLong,
    // -1 gives Corrupt.
    if (nameLength > kMaxModelName)
        return ModelStatus::NameTooLong;
    if (!ReadString(in, nameLength, out.name) || !in.I32(out.alphaTexture))
        return ModelStatus::Corrupt;
    if (withPlacement)
        for (double& v : out.placement)
            if (!in.F64(v))
                return ModelStatus::Corrupt;
    for (float& c : out.colour)
        if (!in.F32(c))
            return ModelStatus::Corrupt;
    int32_t textureCount = 0;
    // Dividing the bytes left by the smallest record bounds the count before the resize: with 100
    // bytes left, 100 / 32 allows at most 3 records.
    if (!in.I32(textureCount) || textureCount < 0 || textureCount > kMaxModelTextures ||
        static_cast<size_t>(textureCount) > in.Remaining() / kMinTextureRecord)
        return ModelStatus::Corrupt;
    out.textures.resize(static_cast<size_t>(textureCount));
    for (ModelTextureRecord& t : out.textures) {
        int32_t length = 0;
        if (!in.I32(t.id) || !in.I32(length) || !ReadString(in, length, t.fileName) ||
            !in.F64(t.unused) || !in.F64(t.uOffset) || !in.F64(t.vOffset))
            return ModelStatus::Corrupt;
    }
    int32_t extraName = 0;
    if (!in.I32(extraName))
        return ModelStatus::Corrupt;
    if (extraName != 0) {
        int32_t length = 0;
        if (!in.I32(length) || length < 0 || !in.Skip(static_cast<size_t>(length)))
            return ModelStatus::Corrupt;
    }
    for (int32_t& r : out.reserved)
        if (!in.I32(r))
            return ModelStatus::Corrupt;
    int32_t mustBeZero = 0;
    if (!in.I32(mustBeZero))
        return ModelStatus::Corrupt;
    if (mustBeZero != 0)
        return ModelStatus::NonZeroField;
    // Just the sign is checked here; ReadModelGeometry holds the count against the bytes left
    // before it allocates.
    if (!in.I32(out.triangleCount) || out.triangleCount < 0)
        return ModelStatus::Corrupt;
    return ModelStatus::Ok;
}

ModelStatus ParseModelGeometry(ByteSpan& in, VA& va, double boundingBox[6])
{
    const size_t values = static_cast<size_t>(va.triangleCount) * 9;
    // One check covers positions and normals, which is why the reads below ignore their results: 2
    // triangles give 18 values of each, so 36 float64 or 288 bytes must remain.
    if (in.Remaining() / 8 < 2 * values)
        return ModelStatus::Corrupt;
    for (double& v : va.positions)
        in.F64(v);
    GrowModelBoundingBox(boundingBox, va.positions);
    for (double& v : va.normals)
        in.F64(v);
    // A file may end after the normals; layer 0 then keeps the zeros it was built with. Once
    // further bytes follow, the whole layer must be there.
    if (!in.AtEnd() && !va.texCoordLayers.empty()) {
        std::vector<double>& layer = va.texCoordLayers[0];
        if (in.Remaining() / 8 < layer.size())
            return ModelStatus::Corrupt;
        for (double& v : layer)
            in.F64(v);
    }
    return ModelStatus::Ok;
}

ModelStatus ReadModelGeometry(ByteSpan& in, const ModelFileHeader& header, std::unique_ptr<VA>& out,
                              double boundingBox[6])
{
    out.reset();
    // 9 positions and 9 normals of 8 bytes each per triangle.
    if (static_cast<size_t>(header.triangleCount) > in.Remaining() / 144)
        return ModelStatus::Corrupt;
    auto va = std::make_unique<VA>(header.triangleCount, static_cast<int>(header.textures.size()));
    const ModelStatus status = ParseModelGeometry(in, *va, boundingBox);
    if (status != ModelStatus::Ok)
        return status;
    // Layer 0 last, so every other layer starts from the unshifted coordinates.
    for (size_t j = va->texCoordLayers.size(); j-- > 0;) {
        std::vector<double>& layer = va->texCoordLayers[j];
        const std::vector<double>& base = va->texCoordLayers[0];
        // Even k is a u, odd k a v: a base pair (0.25, 0.5) with offsets 0.5 and 0 becomes (0.75,
        // 0.5).
        for (size_t k = 0; k < layer.size(); ++k)
            layer[k] = base[k] + (k % 2 == 0 ? header.textures[j].uOffset : header.textures[j].vOffset);
    }
    out = std::move(va);
    return ModelStatus::Ok;
}

void ResetModelBoundingBox(double boundingBox[6])
{
    for (int axis = 0; axis < 3; ++axis) {
        boundingBox[2 * axis] = FLT_MAX;
        boundingBox[2 * axis + 1] = FLT_MIN;
    }
}

void GrowModelBoundingBox(double boundingBox[6], const std::vector<double>& positions)
{
    for (size_t i = 0; i < positions.size(); ++i) {
        const size_t axis = i % 3;
        if (positions[i] < boundingBox[2 * axis])
            boundingBox[2 * axis] = positions[i];
        // Not an else: after a reset the first x, say 5, has to become both minimum and maximum.
        if (positions[i] > boundingBox[2 * axis + 1])
            boundingBox[2 * axis + 1] = positions[i];
    }
}
