/*
 * Numbers lights from counters shared by the whole program, which destroying a light does not
 * lower, so its number is not given out again.
 */
#include "gl3d_light.h"

#include <GL/gl.h>

namespace {

uint16_t nextLightNumber = GL_LIGHT0;
int lightsCreated = 0;

} // namespace

GL3DLight::GL3DLight()
{
    lightNumber = lightsCreated < kMaxLights ? nextLightNumber : 0;
    ++nextLightNumber;
    ++lightsCreated;
}

GL3DLight::~GL3DLight() = default;

int GL3DLight::LightsCreated()
{
    return lightsCreated;
}
