/*
 * Animates an animal from nothing but the positions it is given. Each new position pushes the
 * older ones back in a short history; Stride measures the last step on the ground and swings the
 * parts in poses_, a working copy that ReadPoses fills and WritePoses puts back. Walk does this
 * once around many steps, MoveTo around each one. The heading is worked out only when the animal
 * is drawn or batched.
 */
#include "life_animal.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;
// A composite with exactly this many parts gets the eight-legged gait in Stride.
constexpr int kSpiderParts = 9;

} // namespace

GL3DLifeAnimal::GL3DLifeAnimal(int partCapacity)
    : GL3DComplexObject(partCapacity), swingDirections(parts.size(), 0.0f), poses_(parts.size())
{
}

GL3DLifeAnimal::~GL3DLifeAnimal() = default;

void GL3DLifeAnimal::ShiftPosition(int axis, double value)
{
    // Oldest first, or a value would be lost: 1, 2, 3 followed by a new 4 becomes 2, 3, 4.
    twoUpdatesAgo[axis] = previous[axis];
    previous[axis] = position[axis];
    position[axis] = value;
}

void GL3DLifeAnimal::SetPosition(int axis, double value)
{
    if (axis >= 0 && axis <= 2)
        ShiftPosition(axis, value);
}

void GL3DLifeAnimal::MoveTo(double x, double y, double z)
{
    GL3DComplexObject::MoveTo(x, y, z);
    AnimateWalk();
}

void GL3DLifeAnimal::Walk(const std::array<float, 2>* steps, int count, double scale)
{
    ReadPoses();
    for (int i = 0; i < count; ++i) {
        ShiftPosition(0, static_cast<double>(steps[i][0]) * scale);
        ShiftPosition(1, 0);
        ShiftPosition(2, static_cast<double>(steps[i][1]) * scale);
        Stride();
    }
    WritePoses();
}

// Call it once per animal, since each call raises the legs by another 6.
void GL3DLifeAnimal::PrepareAnimal()
{
    for (int i = 1; i < partCount; ++i)
        parts[static_cast<size_t>(i)]->position[1] += 6;
    // With fewer parts the stride stays 0, and Stride then leaves the pose alone.
    if (partCount > 2) {
        const double* box = parts[2]->boundingBox;
        stride = static_cast<float>(box[1] - box[0]);
    }
    // Neighbouring parts start in opposite directions: part 0 gets -1, part 1 gets 1, part 2 gets
    // -1.
    for (size_t i = 0; i < swingDirections.size(); ++i)
        swingDirections[i] = static_cast<float>(2 * static_cast<int>(i % 2) - 1);
}

void GL3DLifeAnimal::AnimateWalk()
{
    ReadPoses();
    Stride();
    WritePoses();
}

void GL3DLifeAnimal::ReadPoses()
{
    for (int i = 0; i < partCount; ++i) {
        const GL3DObject& part = *parts[static_cast<size_t>(i)];
        poses_[static_cast<size_t>(i)] = {part.rotation[1], part.rotation[2], part.position[2],
                                          swingDirections[static_cast<size_t>(i)]};
    }
}

void GL3DLifeAnimal::WritePoses()
{
    for (int i = 0; i < partCount; ++i) {
        GL3DObject& part = *parts[static_cast<size_t>(i)];
        const PartPose& pose = poses_[static_cast<size_t>(i)];
        part.rotation[1] = pose.turn;
        part.rotation[2] = pose.lift;
        part.position[2] = pose.reach;
        swingDirections[static_cast<size_t>(i)] = pose.direction;
    }
}

void GL3DLifeAnimal::Stride()
{
    const double dx = position[0] - previous[0];
    const double dz = position[2] - previous[2];
    const float d = static_cast<float>(std::sqrt(dx * dx + dz * dz));
    // A jump of two strides or more, such as the first placement, moves no leg. The test also
    // keeps the argument of asin below 1, and its negated form turns away a distance that is not a
    // number.
    if (!(d / 2 < stride))
        return;
    // Every part turns by this angle, one way or the other; an animal often
    // takes a few steps of one length in a row.
    if (d != lastStep_ || stride != lastStride_) {
        // The initial -1 equals no distance, so the first step is sure to compute its swing.
        lastStep_ = d;
        lastStride_ = stride;
        lastSwing_ = std::asin(d / (2 * stride));
    }
    const float swing = lastSwing_;
    if (partCount == kSpiderParts) {
        // The inner legs only swing, while the outer ones also reach; the body, part 0, is in
        // neither list and keeps still.
        for (const int i : {2, 3, 6, 7})
            SwingPart(i, swing);
        for (const int i : {1, 4, 5, 8})
            SwingOuterLeg(i, d, swing);
        return;
    }
    for (int i = 0; i < partCount; ++i)
        SwingPart(i, swing);
}

void GL3DLifeAnimal::SwingPart(int i, float swing)
{
    if (i < 0 || i >= partCount)
        return;
    PartPose& part = poses_[static_cast<size_t>(i)];
    float& direction = part.direction;
    // The body of a six-legged animal rocks less than its legs swing.
    const bool body = i == 0 && partCount != kSpiderParts;
    const float fy = body ? 0.4f : 1.0f;
    const float fz = body ? 0.3f : 1.0f;
    const float a = swing * direction;
    part.turn += a * fy;
    // The turn stops at the limit and reverses: 9.8 plus 0.5 becomes 10 with direction -1.
    if (part.turn > kMaxSwing) {
        part.turn = kMaxSwing;
        direction = -1;
    } else if (part.turn < -kMaxSwing) {
        part.turn = -kMaxSwing;
        direction = 1;
    }
    // Parts from 4 on are lifted in the opposite half of the swing, and their lift is negative
    // because the direction is. In the other half the lift drops to 0.
    const bool lifted = i >= 4 ? direction <= 0 : direction >= 0;
    if (lifted)
        part.lift += a * fz;
    else
        part.lift = 0;
}

void GL3DLifeAnimal::SwingOuterLeg(int i, float d, float swing)
{
    if (i < 0 || i >= partCount)
        return;
    PartPose& part = poses_[static_cast<size_t>(i)];
    float& direction = part.direction;
    // About 0.347, so a step of 10 shifts the leg by roughly 3.5 along z.
    const double k = 1 - std::cos(kPi / 8) / (2 * std::sin(kPi / 4));
    const bool rightSide = i == 1 || i == 4; // else 5 or 8, on the left
    part.reach += (rightSide ? 1 : -1) * k * d * direction;
    const float a = swing * direction;
    part.turn += a;
    if (part.turn > kMaxSwing) {
        part.turn = kMaxSwing;
        // A fixed reach at each end of the swing keeps uneven step lengths from adding up to a
        // drift.
        part.reach = rightSide ? 3 : -3;
        direction = -1;
    } else if (part.turn < -kMaxSwing) {
        part.turn = -kMaxSwing;
        part.reach = rightSide ? -3 : 3;
        direction = 1;
    }
    const bool lifted = i < 5 ? direction >= 0 : direction <= 0;
    if (lifted)
        part.lift += 4 * a / 3;
    else
        part.lift = 0;
}

void GL3DLifeAnimal::UpdateHeading()
{
    const double dx = position[0] - twoUpdatesAgo[0];
    const double dz = twoUpdatesAgo[2] - position[2];
    const double r = std::sqrt(dx * dx + dz * dz);
    // Dividing by r needs a real movement; an animal at rest keeps its heading.
    if (r == 0)
        return;
    // Moving towards negative z gives 0 and towards positive x gives -90. Towards negative x it
    // gives 180 + 90 + 180 = 450, the same direction as 90.
    double heading = std::acos(dx / r) * kDegrees * (dz < 0 ? -1 : 1) - 90 * (dx < 0 ? -1 : 1);
    if (dx < 0)
        heading += 180;
    rotation[1] = heading;
}

bool GL3DLifeAnimal::AddToBatch(GL3DBatch& batch, float frameTime, int level, double viewYaw)
{
    UpdateHeading();
    return GL3DComplexObject::AddToBatch(batch, frameTime, level, viewYaw);
}

int GL3DLifeAnimal::ShowObj(float frameTime, int level)
{
    UpdateHeading();
    return GL3DComplexObject::ShowObj(frameTime, level);
}
