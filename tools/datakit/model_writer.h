#pragma once
// Writer of ".3oc" model files (model_records.h), all fields, for the
// engine's vertex-array models.
//
//   datakit::Model rock;
//   rock.structureId = 13;                 // 0..199, one per distinct geometry
//   rock.name = "Rock1";
//   rock.textures.push_back({13, "Rock.bmp"});   // id, file in "Textures" beside the model
//   rock.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0}, {1, 0}, {0, 1});
//   datakit::WriteModel("ALifeScene/Rock1L1.3oc", rock);
//
// A model with three levels of detail is three files, "<prefix>L1<suffix>.3oc"
// (finest), "L2" and "L3"; each level needs a structure id of its own, since
// files that share an id share one geometry in the engine:
//
//   datakit::WriteModelLevels("ALifeScene", "Algae", "G1", {fine, middle, coarse});
//
// The writer stores what it is given (tests use it for faulty files too); it
// refuses only arrays whose sizes do not fit the triangle count.

#include "model_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;

struct Model {
    float version = kModelVersion;
    int32_t structureId = 1;
    std::string name;
    int32_t alphaTexture = 0; // 1: the textures are loaded with their "_o" opacity pictures
    float colour[3] = {0.9f, 0.9f, 0.9f}; // shown when there is no texture
    std::vector<ModelTextureRecord> textures; // (id, file name, unused, u and v offsets)
    bool hasExtraName = false; // the engine reads and ignores it
    std::string extraName;
    int32_t reserved[3] = {0, 0, 0};
    int32_t mustBeZero = 0;
    // Placement variant (read only by an object loading level 0 itself):
    // position x, y, z and rotation x, y, z after the alpha-texture flag.
    bool withPlacement = false;
    double placement[6] = {0, 0, 0, 0, 0, 0};

    // Per triangle: 9 positions, 9 normals, 6 texture coordinates (u, v per
    // vertex). Leave texCoords empty to write none.
    std::vector<double> positions;
    std::vector<double> normals;
    std::vector<double> texCoords;

    int TriangleCount() const { return static_cast<int>(positions.size() / 9); }
    // A triangle with its face normal (counter-clockwise a, b, c faces the viewer).
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ta = {0, 0},
                     const Vec2& tb = {0, 0}, const Vec2& tc = {0, 0});
    // A triangle with a normal per vertex.
    void AddTriangle(const std::array<Vec3, 3>& corners, const std::array<Vec3, 3>& cornerNormals,
                     const std::array<Vec2, 3>& uv);
    // Two triangles a, b, c and a, c, d.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                 const Vec2& ta = {0, 0}, const Vec2& tb = {1, 0}, const Vec2& tc = {1, 1},
                 const Vec2& td = {0, 1});
};

std::vector<uint8_t> EncodeModel(const Model& model, std::string* error = nullptr);
bool WriteModel(const std::filesystem::path& path, const Model& model, std::string* error = nullptr);

// prefix + "L1" + suffix + ".3oc", "L2", "L3" in folder, one file per level given (1 to 3).
bool WriteModelLevels(const std::filesystem::path& folder, const std::string& prefix,
                      const std::string& suffix, const std::vector<Model>& levels,
                      std::string* error = nullptr);

// The registry "IDs.cfg" beside the models, lines ended by CR LF: "*struct",
// one "<id>  -1" line per structure id, "*bmp", one "<id>  <file>" line per
// texture.
bool WriteModelRegistry(const std::filesystem::path& path, const std::vector<int>& structureIds,
                        const std::vector<std::pair<int, std::string>>& textures,
                        std::string* error = nullptr);

} // namespace datakit
