#pragma once
// The view object of an animal: a composite of a body (part 0) and its legs
// (parts 1..), which swing as the animal walks and which it turns to face
// where it is going. The animal keeps its last two positions for that: the
// stride of each update drives the legs, the way since two updates ago gives
// the heading when it is drawn.

#include "gl3d_complex_object.h"
#include "life_info.h"

#include <array>
#include <vector>

class GL3DLifeAnimal : public GL3DComplexObject, public GL3DLifeInfo {
public:
    static constexpr float kMaxSwing = 10.0f; // degrees either way

    explicit GL3DLifeAnimal(int partCapacity);
    ~GL3DLifeAnimal() override;

    int ShowObj(float frameTime, int level) override;
    bool AddToBatch(GL3DBatch& batch, float frameTime, int level, double viewYaw) override;
    // Keeps the history: the value two updates ago takes the previous one,
    // the previous one takes the current one.
    void SetPosition(int axis, double value) override;
    // The three axes in turn, then the legs swing for the stride.
    void MoveTo(double x, double y, double z) override;
    // MoveTo to each (x scale, 0, y scale) in turn, the parts read and
    // written once for all the steps.
    void Walk(const std::array<float, 2>* steps, int count, double scale);

    // Legs raised off the ground, the stride and the first swing directions.
    void PrepareAnimal();
    // Swings the legs for the ground distance of the last position update:
    // each part turns by asin(d / 2 stride), its own way.
    void AnimateWalk();
    // The heading from the way since two updates ago; kept when the animal
    // has not moved.
    void UpdateHeading();

    double twoUpdatesAgo[3] = {0, 0, 0};
    double previous[3] = {0, 0, 0};
    std::vector<float> swingDirections;
    float stride = 0;

private:
    // What a step changes of a part: its turn about y, its lift about z, an
    // outer leg's reach along z, and which way it swings.
    struct PartPose {
        double turn, lift, reach;
        float direction;
    };
    void ReadPoses();
    void WritePoses();
    void ShiftPosition(int axis, double value);
    // One step's swing of the poses, for the ground distance since the last
    // position update.
    void Stride();
    void SwingPart(int i, float swing);
    void SwingOuterLeg(int i, float d, float swing);

    std::vector<PartPose> poses_; // one per part, read for a walk
    // The last step's length, the stride then and the swing they gave.
    float lastStep_ = -1, lastStride_ = -1, lastSwing_ = 0;
};
