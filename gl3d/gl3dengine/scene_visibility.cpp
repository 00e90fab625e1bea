/*
 * Decides what the scene draws by plan geometry: Ahead builds the circle, RectangleVisibility
 * sorts ground rectangles against it with Contains, and ChooseLevel picks the detail of a single
 * object from squared distances.
 */
#include "scene_visibility.h"

#include <cmath>

VisibilityCircle VisibilityCircle::Ahead(double cameraX, double cameraZ, double yawDegrees,
                                         double depthRange)
{
    const double yaw = yawDegrees * 3.14159265358979323846 / 180.0;
    const double farX = cameraX + std::sin(yaw) * depthRange;
    const double farZ = cameraZ - std::cos(yaw) * depthRange;
    // depthRange is the diameter, not the radius: camera (0, 0), yaw 0 and range 100 give the
    // centre (0, -50) and a radius of 50.
    return {(farX + cameraX) / 2, (farZ + cameraZ) / 2, depthRange};
}

bool VisibilityCircle::Contains(double x, double z) const
{
    const double dx = x - midX;
    const double dz = z - midZ;
    return dx * dx + dz * dz < depthRange * depthRange / 4;
}

int VisibilityCircle::RectangleVisibility(double x0, double x1, double z0, double z1) const
{
    const int inside = Contains(x0, z0) + Contains(x0, z1) + Contains(x1, z0) + Contains(x1, z1);
    if (inside == 4)
        return 1;
    if (inside > 0)
        return -1;
    const double r = depthRange / 2;
    // No corner inside still allows an overlap, for instance a rectangle around the whole circle,
    // so 0 is kept for one beyond the circle's bounding square.
    if (midX + r <= x0 || midX - r >= x1 || midZ + r <= z0 || midZ - r >= z1)
        return 0;
    return -1;
}

int ChooseLevel(double d, bool hasLevels, bool levelByDistance, bool transparentPass,
                const LevelDistances& t)
{
    if (!levelByDistance)
        return 0;
    if (hasLevels) {
        if (d < t.t0)
            return 0;
        if (d < t.t1)
            return 1;
        if (d < t.t2)
            return 2;
        return kBillboardLevel;
    }
    const double limit = transparentPass ? t.t0 : t.t2;
    return d < limit ? 0 : kBillboardLevel;
}
