/*
 * Collects triangles into flat arrays and writes them as ".3oc" files, with the registry text that
 * lists ids and textures. The Add methods extend positions, normals and texture coordinates in
 * step; EncodeModel checks that the three still fit together and then appends every field in a
 * fixed order. WriteModel stores the result, and WriteModelLevels calls it once per level of
 * detail.
 */
#include "model_writer.h"

#include "file_output.h"

#include <cmath>

namespace datakit {

namespace {

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Vec3 v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product of the edges from a, so the corner order decides the side: (0,0,0),
    // (10,0,0), (0,10,0) gives (0,0,100), scaled to (0,0,1).
    Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps a zero normal; dividing would give NaN.
    if (length > 0)
        for (double& x : n)
            x /= length;
    return n;
}

} // namespace

void Model::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ta,
                        const Vec2& tb, const Vec2& tc)
{
    const Vec3 n = FaceNormal(a, b, c);
    AddTriangle({a, b, c}, {n, n, n}, {ta, tb, tc});
}

void Model::AddTriangle(const std::array<Vec3, 3>& corners,
                        const std::array<Vec3, 3>& cornerNormals, const std::array<Vec2, 3>& uv)
{
    // Adds 9 positions, 9 normals and 6 texture coordinates per triangle, the ratio EncodeModel
    // insists on. Coordinates are stored even when the caller left them at their zero defaults.
    for (int i = 0; i < 3; ++i) {
        positions.insert(positions.end(), corners[i].begin(), corners[i].end());
        normals.insert(normals.end(), cornerNormals[i].begin(), cornerNormals[i].end());
        texCoords.insert(texCoords.end(), uv[i].begin(), uv[i].end());
    }
}

void Model::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& ta,
                    const Vec2& tb, const Vec2& tc, const Vec2& td)
{
    // The split runs from a to c, so the corners must go round the edge in order. Each half gets
    // its own face normal, which shows as a crease if the four points are not in one plane.
    AddTriangle(a, b, c, ta, tb, tc);
    AddTriangle(a, c, d, ta, tc, td);
}

std::vector<uint8_t> EncodeModel(const Model& model, std::string* error)
{
    const size_t triangles = model.positions.size() / 9;
    // Texture coordinates may be missing altogether, but not for just some of the triangles.
    if (model.positions.size() % 9 != 0 || model.normals.size() != model.positions.size() ||
        (!model.texCoords.empty() && model.texCoords.size() != triangles * 6)) {
        if (error != nullptr)
            *error = "3oc: positions, normals and texture coordinates do not agree";
        return {};
    }
    std::vector<uint8_t> out;
    // The fields carry no names or tags, so their order here is the format.
    PutF32(out, model.version);
    PutI32(out, model.structureId);
    // Strings are stored as a byte count and then the bytes, with no end mark.
    PutI32(out, static_cast<int32_t>(model.name.size()));
    PutText(out, model.name);
    PutI32(out, model.alphaTexture);
    // withPlacement itself is not written, so a reader must know beforehand whether these 48 bytes
    // are there.
    if (model.withPlacement)
        for (double v : model.placement)
            PutF64(out, v);
    for (float c : model.colour)
        PutF32(out, c);
    PutI32(out, static_cast<int32_t>(model.textures.size()));
    for (const ModelTextureRecord& t : model.textures) {
        PutI32(out, t.id);
        PutI32(out, static_cast<int32_t>(t.fileName.size()));
        PutText(out, t.fileName);
        PutF64(out, t.unused);
        PutF64(out, t.uOffset);
        PutF64(out, t.vOffset);
    }
    PutI32(out, model.hasExtraName ? 1 : 0);
    if (model.hasExtraName) {
        PutI32(out, static_cast<int32_t>(model.extraName.size()));
        PutText(out, model.extraName);
    }
    for (int32_t r : model.reserved)
        PutI32(out, r);
    PutI32(out, model.mustBeZero);
    PutI32(out, static_cast<int32_t>(triangles));
    // Each array is written whole, one after another, not mixed per vertex; the triangle count
    // gives their lengths.
    for (double v : model.positions)
        PutF64(out, v);
    for (double v : model.normals)
        PutF64(out, v);
    for (double v : model.texCoords)
        PutF64(out, v);
    return out;
}

bool WriteModel(const std::filesystem::path& path, const Model& model, std::string* error)
{
    const std::vector<uint8_t> bytes = EncodeModel(model, error);
    return !bytes.empty() && WriteBytes(path, bytes, error);
}

bool WriteModelLevels(const std::filesystem::path& folder, const std::string& prefix,
                      const std::string& suffix, const std::vector<Model>& levels,
                      std::string* error)
{
    if (levels.empty() || levels.size() > 3) {
        if (error != nullptr)
            *error = "3oc: a model has one to three levels";
        return false;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        // Levels count from 1: "Algae" and "G1" give "AlgaeL1G1.3oc" first. Files written before a
        // failing level stay on disk.
        const std::string name = prefix + "L" + std::to_string(i + 1) + suffix + ".3oc";
        if (!WriteModel(folder / name, levels[i], error))
            return false;
    }
    return true;
}

bool WriteModelRegistry(const std::filesystem::path& path, const std::vector<int>& structureIds,
                        const std::vector<std::pair<int, std::string>>& textures,
                        std::string* error)
{
    std::vector<uint8_t> out;
    // Both headings are written even when their lists are empty.
    PutText(out, "*struct\r\n");
    for (int id : structureIds)
        PutText(out, std::to_string(id) + "  -1\r\n");
    PutText(out, "*bmp\r\n");
    for (const auto& [id, file] : textures)
        PutText(out, std::to_string(id) + "  " + file + "\r\n");
    return WriteBytes(path, out, error);
}

} // namespace datakit
