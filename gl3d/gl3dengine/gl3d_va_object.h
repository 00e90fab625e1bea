#pragma once
// Vertex-array models. A GL3DVAObjectTemplate reads up to three ".3oc" files,
// one per level of detail (0 the finest), into geometry kept by the structure
// manager under the file's structure id and textures kept by the texture
// manager; every GL3DVAObject made from it shares both and draws them with
// vertex arrays of doubles. Textures are looked up in "Textures" beside the
// model file.

#include "gl3d_object.h"

#include <cstdint>
#include <string>
#include <vector>

struct VA;

// "" when the model file is there and whole (its header, its geometry and
// the textures it names), else what is wrong with it, as "... is missing".
// Reads the file without keeping or showing anything, so a program can name
// a broken installation once before any model is loaded.
std::string ModelFileProblem(const char* fileName);

// What a vertex-array template and its objects hold of a model.
struct VAModelFields {
    bool loaded = false;
    int textureCount = 0;
    std::vector<double> textureUnused;
    std::vector<double> textureUOffsets;
    std::vector<double> textureVOffsets;
    VA* geometry[3] = {nullptr, nullptr, nullptr};
    int triangleCount[3] = {0, 0, 0};
    bool cullFaces = true; // false (and no alpha texture): drawn two-sided
    int32_t reserved[3] = {0, 0, 0};
};

class GL3DVAObjectTemplate : public GL3DObjectTemplate, public VAModelFields {
public:
    explicit GL3DVAObjectTemplate(const char* fileName);
    ~GL3DVAObjectTemplate() override;

    // Reads one model file into level 0, 1 or 2.
    bool Load(const char* fileName, int level);
    void SetCullFaces(bool cull) { cullFaces = cull; }
    int Instantiate(GL3DObject* target) override;

    std::vector<int> textureHandles;
};

struct GL3DPlacement;

class GL3DVAObject : public GL3DObject, public VAModelFields {
public:
    GL3DVAObject();
    ~GL3DVAObject() override;

    bool AddToBatch(GL3DBatch& batch, float frameTime, int level, double viewYaw) override;
    // Whether a batch can draw this model as ShowObj would: one flat texture
    // at most, no opacity texture, no motion of its own.
    virtual bool CanBatch() const;
    // Adds a level of the model with that placement (a composite passes its
    // own added to the part's).
    virtual void AddPlacedToBatch(GL3DBatch& batch, int level, const GL3DPlacement& placement);
    // The texture a batch draws the model with; 0 for its flat colour.
    int BatchTexture() const;

    // 0 when the level has no geometry; otherwise draws and answers 1.
    int ShowObj(float frameTime, int level) override;
    // Level 0 reads the placement variant of the file (position and rotation
    // after the alpha-texture flag); levels 1 and 2 keep only the geometry.
    bool Load(const char* fileName, int level) override;

protected:
    // The draw call itself, between the array set-up and the clean-up; a
    // subclass can put a vertex program around it.
    virtual void DrawArrays(int level);
};
