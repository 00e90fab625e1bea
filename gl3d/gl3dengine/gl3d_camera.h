#pragma once
// The viewpoint: position is the eye, rotation holds pitch (about x), yaw
// (about y) and roll (about z) in degrees. At yaw 0 the camera looks along -z.

#include "gl3d_object.h"

class GL3DCamera : public GL3DObject {
public:
    static constexpr double kDegreesToRadians = 0.017453292519943295;

    GL3DCamera() = default;
    ~GL3DCamera() override;

    // Clears colour and depth, advances the camera's own motion by the time
    // step and loads the view transform.
    void ApplyView(float timeStep);
    void TurnLeft(double degrees) { rotation[1] -= degrees; }
    void TurnRight(double degrees) { rotation[1] += degrees; }
    // Level movement along the yaw, pitch ignored.
    void MoveForward(double distance);
    void MoveBackward(double distance);
    // Movement along the line of sight.
    void MoveAlongView(double distance);
    void MoveAgainstView(double distance);
};
