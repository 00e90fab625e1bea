/*
 * Sets up the view for a frame and moves the eye by yaw and pitch. The move methods change only
 * position, which takes effect at the next ApplyView.
 */
#include "gl3d_camera.h"

#include <GL/gl.h>

#include <cmath>

GL3DCamera::~GL3DCamera() = default;

void GL3DCamera::ApplyView(float timeStep)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The motion is advanced before the angles and position are read, so this frame already shows
    // the camera's new place.
    Update(timeStep);
    glRotatef(static_cast<float>(rotation[0]), 1, 0, 0);
    glRotatef(static_cast<float>(rotation[1]), 0, 1, 0);
    glRotatef(static_cast<float>(rotation[2]), 0, 0, 1);
    // Issued last, so it acts on the vertices first: the world is shifted to put the eye at the
    // origin, then turned.
    glTranslatef(static_cast<float>(-position[0]), static_cast<float>(-position[1]),
                 static_cast<float>(-position[2]));
}

void GL3DCamera::MoveForward(double distance)
{
    const double yaw = rotation[1] * kDegreesToRadians;
    position[0] += std::sin(yaw) * distance;
    position[2] -= std::cos(yaw) * distance;
}

void GL3DCamera::MoveBackward(double distance)
{
    const double yaw = rotation[1] * kDegreesToRadians;
    position[0] -= std::sin(yaw) * distance;
    position[2] += std::cos(yaw) * distance;
}

void GL3DCamera::MoveAlongView(double distance)
{
    const double pitch = rotation[0] * kDegreesToRadians;
    const double yaw = rotation[1] * kDegreesToRadians;
    position[0] += std::sin(yaw) * std::cos(pitch) * distance;
    // Positive pitch looks down: at pitch 30 and yaw 0, a distance of 10 lowers y by 5 and takes
    // about 8.66 off z.
    position[1] -= std::sin(pitch) * distance;
    position[2] -= std::cos(yaw) * std::cos(pitch) * distance;
}

void GL3DCamera::MoveAgainstView(double distance)
{
    const double pitch = rotation[0] * kDegreesToRadians;
    const double yaw = rotation[1] * kDegreesToRadians;
    position[0] -= std::sin(yaw) * std::cos(pitch) * distance;
    position[1] += std::sin(pitch) * distance;
    position[2] += std::cos(yaw) * std::cos(pitch) * distance;
}
