#pragma once
// Which part of the ground the scene draws, and at which level of detail.
// The visibility circle spans the ground from the camera to the depth range
// straight ahead, whatever the camera's pitch; objects are drawn finer the
// nearer they are, by squared ground distance. Plain arithmetic, no OpenGL.

struct VisibilityCircle {
    double midX = 0;
    double midZ = 0;
    double depthRange = 0;

    // The circle in front of a camera at (x, z) looking with that yaw.
    static VisibilityCircle Ahead(double cameraX, double cameraZ, double yawDegrees,
                                  double depthRange);
    // Strictly inside: a point on the circle is outside.
    bool Contains(double x, double z) const;
    // 1 when the ground rectangle lies wholly in the circle, 0 when it
    // certainly does not touch it, -1 when it is partly in (or may be).
    int RectangleVisibility(double x0, double x1, double z0, double z1) const;
};

#include "gl3d_object.h" // kBillboardLevel

// Squared ground distances at which objects switch to coarser drawing.
struct LevelDistances {
    double t0 = 0, t1 = 0, t2 = 0;
};

// The level (0, 1, 2) to draw an object at, or kBillboardLevel, from its
// squared ground distance d. Objects with one level switch straight to the
// billboard: at T2 in the opaque pass, already at T0 in the transparent one.
int ChooseLevel(double d, bool hasLevels, bool levelByDistance, bool transparentPass,
                const LevelDistances& t);
