#pragma once
// A fountain of glowing sprites: small textured squares thrown up from the
// object's position, falling under gravity, bouncing off the ground plane,
// fading and thrown again. Drawn additively with depth testing off; the
// fountain advances once per drawn frame. Random values come from the
// simulation's generator, so a seeded run repeats exactly.

#include "gl3d_object.h"

#include <vector>

class GL3DCamera;

// Whatever holds the current camera (the scene); the sprites turn to face it.
class GL3DCameraSource {
public:
    virtual GL3DCamera* GetCamera() = 0;

protected:
    ~GL3DCameraSource() = default;
};

struct GL3DParticle {
    bool active = true;
    float life = 1.0f;
    float fade = 0.0f;
    float colour[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float speed[3] = {0, 0, 0};
    float gravity[3] = {0, 0, 0};
};

class GL3DParticleSystem : public GL3DObject {
public:
    // Loads the picture ("particle.bmp" when none is given).
    GL3DParticleSystem(int particleCount, const char* picturePath = nullptr);
    ~GL3DParticleSystem() override;

    int ShowObj(float frameTime, int level) override;
    void ShowBillboard(float frameTime, double viewYaw) override;

    // The per-frame motion of every particle (what ShowObj does after
    // drawing each).
    void Advance(GL3DParticle& particle) const;

    std::vector<GL3DParticle> particles;
    int particleCount = 0;
    unsigned spriteList = 0;
    float spriteHalfSize = 10.0f;
    float slowdown = 2.0f;
    float baseSpeedX = 20.0f;
    float baseSpeedY = 20.0f;
    GL3DCameraSource* scene = nullptr;

private:
    struct SpriteVertex {
        float position[3];
        float texCoord[2];
        float colour[4];
    };
    std::vector<SpriteVertex> vertices_; // the sprites of one draw, kept for the next
};
