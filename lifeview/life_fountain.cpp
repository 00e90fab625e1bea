/*
 * Gives a particle system of kParticles sprites its map dot's colour and size.
 */
#include "life_fountain.h"

GL3DLifeFountain::GL3DLifeFountain() : GL3DParticleSystem(kParticles)
{
    mapColour[0] = kMapColour[0];
    mapColour[1] = kMapColour[1];
    mapColour[2] = kMapColour[2];
    size = kMapSize;
}

GL3DLifeFountain::~GL3DLifeFountain() = default;
