/*
 * Draws plants that can sway, one at a time or in a batch. StartSwaying sets the flag that both
 * ways test: a single draw puts the grass program around the base class's drawing, while a batched
 * one hands over its program and stiffness. The composite copies a template's fields and builds
 * such plants as its parts.
 */
#include "life_plant.h"

#include "gl3d_batch.h"

#include <GL/gl.h>

GL3DLifePlant::~GL3DLifePlant() = default;

void GL3DLifePlant::StartSwaying(const GrassShaderHandles& handles, float newStiffness)
{
    shader = handles;
    stiffness = newStiffness;
    shaderOn = true;
}

int GL3DLifePlant::ShowObj(float frameTime, int level)
{
    const int drawn = GL3DVAObject::ShowObj(frameTime, level);
    // The program stays bound until the model's matrix and name are
    // restored; DrawArrays bound it around the triangles.
    if (shaderOn && drawn != 0 && visible)
        EndSwayingDraw(shader);
    return drawn;
}

void GL3DLifePlant::DrawArrays(int level)
{
    // ShowObj ends what begins here, after the base class has finished with the model.
    if (shaderOn)
        BeginSwayingDraw(shader, stiffness);
    GL3DVAObject::DrawArrays(level);
}

bool GL3DLifePlant::CanBatch() const
{
    return (!shaderOn || shader.batch != nullptr) && GL3DVAObject::CanBatch();
}

void GL3DLifePlant::AddPlacedToBatch(GL3DBatch& batch, int level, const GL3DPlacement& placement)
{
    if (!shaderOn) {
        GL3DVAObject::AddPlacedToBatch(batch, level, placement);
        return;
    }
    // Tested ahead of the wind, so that a plant adding nothing, for example at level 3, does not
    // advance it.
    if (level < 0 || level >= 3 || geometry[level] == nullptr || !visible)
        return;
    AdvanceGrassWind(TheGrassWind());
    static const float kWhite[3] = {1, 1, 1}; // as a swaying draw colours it
    batch.AddModel(*geometry[level], triangleCount[level], placement, BatchTexture(), kWhite,
                   alphaTexture == 0 && !cullFaces, shader.batch, stiffness);
}

GL3DLifeComplexPlant::~GL3DLifeComplexPlant() = default;

void GL3DLifeComplexPlant::InstantiateSunPlant(const GL3DComplexObjectTemplate& source)
{
    templateId = source.templateId;
    version = source.version;
    alphaTexture = source.alphaTexture;
    hasLevels = source.hasLevels;
    std::copy(source.boundingBox, source.boundingBox + 6, boundingBox);
    std::copy(source.colour, source.colour + 3, colour);
    ResetPlacement();
    SetInstanceName(name, source.name);
    // The smaller count keeps the loop within parts: 3 source parts and room for 2 give 2.
    const int count = std::min(source.addedParts, static_cast<int>(parts.size()));
    partCount = count;
    for (int i = 0; i < count; ++i) {
        // The object owns its parts, so the old one goes before its slot is overwritten.
        delete parts[static_cast<size_t>(i)];
        auto* part = new GL3DLifePlant();
        source.partTemplates[static_cast<size_t>(i)]->Instantiate(part);
        parts[static_cast<size_t>(i)] = part;
    }
}

GL3DLifePlant* GL3DLifeComplexPlant::Part(int i)
{
    if (i < 0 || i >= partCount)
        return nullptr;
    // The cast relies on InstantiateSunPlant having filled the first partCount slots with
    // GL3DLifePlant objects.
    return static_cast<GL3DLifePlant*>(parts[static_cast<size_t>(i)]);
}
