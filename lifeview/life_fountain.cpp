#include "life_fountain.h"

GL3DLifeFountain::GL3DLifeFountain() : GL3DParticleSystem(kParticles)
{
    mapColour[0] = 1.0f;
    mapColour[1] = 1.0f;
    mapColour[2] = 0.6f;
    size = kMapSize;
}

GL3DLifeFountain::~GL3DLifeFountain() = default;
