#pragma once
// The view object of an energy source: a fountain of glowing sprites that
// the map shows as a pale yellow dot.

#include "gl3d_particle_system.h"
#include "life_info.h"

class GL3DLifeFountain : public GL3DParticleSystem, public GL3DLifeInfo {
public:
    static constexpr int kParticles = 600;
    // The info size the map draws its dot with (the size of a large plant).
    static constexpr int kMapSize = 3;
    static constexpr float kMapColour[3] = {1.0f, 1.0f, 0.6f};

    GL3DLifeFountain();
    ~GL3DLifeFountain() override;
};
