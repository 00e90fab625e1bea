/*
 * Creates the folders, paints and writes the textures, then builds and writes the models, and ends
 * with the registry. The ids and names collected along the way become the registry's contents. The
 * first failure stops the run, and files written before it stay on disk.
 */
#include "write_models.h"

#include <utility>
#include <vector>

#include "bmp_writer.h"
#include "catalogue.h"
#include "model_writer.h"
#include "texture_sheets.h"

namespace {

// Flattens the vertices into parallel arrays in mesh order: vertex 2 has its position and normal
// at elements 6 to 8 and its texture coordinates at 4 and 5.
datakit::Model ToModel(const ModelFile& file) {
    datakit::Model model;
    model.structureId = file.structureId;
    model.name = file.modelName;
    model.colour[0] = static_cast<float>(file.colour.r);
    model.colour[1] = static_cast<float>(file.colour.g);
    model.colour[2] = static_cast<float>(file.colour.b);
    model.textures.push_back({file.textureId, TextureFileName(file.textureId)});
    for (const Vertex& v : file.mesh.vertices) {
        model.positions.insert(model.positions.end(), {v.position.x, v.position.y, v.position.z});
        model.normals.insert(model.normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        model.texCoords.insert(model.texCoords.end(), {v.u, v.v});
    }
    return model;
}

}  // namespace

bool WriteModelTree(const std::filesystem::path& root, std::string* error) {
    const std::filesystem::path scene = root / "ALifeScene", textures = scene / "textures";
    std::error_code ec;
    // Makes the missing parents too and accepts folders that already exist; with ec passed, a
    // failure is reported there instead of thrown.
    std::filesystem::create_directories(textures, ec);
    if (ec) {
        if (error) *error = "cannot create " + textures.string() + ": " + ec.message();
        return false;
    }
    std::vector<std::pair<int, std::string>> registryTextures;
    for (int id = 1; id <= kTextureCount; ++id) {
        if (!datakit::WriteBmp(textures / TextureFileName(id), PaintTexture(id).Rgb24(), {}, error)) return false;
        registryTextures.emplace_back(id, TextureFileName(id));
    }
    std::vector<int> structureIds;
    for (const ModelFile& file : BuildModelFiles()) {
        if (!datakit::WriteModel(scene / file.fileName, ToModel(file), error)) return false;
        structureIds.push_back(file.structureId);
    }
    // Written last: the build takes it as the sign that the folder is complete.
    return datakit::WriteModelRegistry(scene / "IDs.cfg", structureIds, registryTextures, error);
}
