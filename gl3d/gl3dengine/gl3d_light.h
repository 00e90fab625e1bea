#pragma once
// An object that stands for an OpenGL light. The lights are numbered in the
// order they are made: GL_LIGHT0, GL_LIGHT0 + 1, ... up to the eight every
// OpenGL offers; a light made beyond those carries number 0 (no OpenGL light).
// The engine issues no lighting calls of its own: models are drawn unlit.

#include "gl3d_object.h"

#include <cstdint>

class GL3DLight : public GL3DObject {
public:
    static constexpr int kMaxLights = 8;

    GL3DLight();
    ~GL3DLight() override;

    void SetLightOn(bool on) { lightOn = on; }

    uint16_t lightNumber = 0;
    bool lightOn = true;

    static int LightsCreated();
};
