#pragma once
// The view objects of plants and blocks: a vertex-array model with the map's
// information, which sways in the wind through the grass program when its
// shader flag is set (weeds, plants of kind 2, trees and the parts of sun
// plants, when the driver has vertex programs). A sun plant is a composite of
// two such plants.

#include "gl3d_complex_object.h"
#include "gl3d_va_object.h"
#include "grass_shader.h"
#include "life_info.h"

class GL3DLifePlant : public GL3DVAObject, public GL3DLifeInfo {
public:
    GL3DLifePlant() = default;
    ~GL3DLifePlant() override;

    int ShowObj(float frameTime, int level) override;
    // A swaying plant goes into a batch only through the batched grass
    // program, and then counts as a swaying draw (the wind advances).
    bool CanBatch() const override;
    void AddPlacedToBatch(GL3DBatch& batch, int level, const GL3DPlacement& placement) override;

    // Sways from now on with these handles and that stiffness.
    void StartSwaying(const GrassShaderHandles& handles, float newStiffness);

    GrassShaderHandles shader;
    float stiffness = 7.5f;
    bool shaderOn = false;

protected:
    void DrawArrays(int level) override;
};

class GL3DLifeComplexPlant : public GL3DComplexObject, public GL3DLifeInfo {
public:
    explicit GL3DLifeComplexPlant(int partCapacity) : GL3DComplexObject(partCapacity) {}
    ~GL3DLifeComplexPlant() override;

    // Fills the object as the composite template would, but with every part
    // a GL3DLifePlant, so that the parts can sway.
    void InstantiateSunPlant(const GL3DComplexObjectTemplate& source);
    GL3DLifePlant* Part(int i);
};
