#pragma once
// Models drawn from several parts at once (an animal's body and legs, a
// plant's centre and leaves). The template owns a fixed number of part
// templates; an instance owns one object per part and draws them offset by
// its own placement, under its one picking name.

#include "gl3d_object.h"

#include <vector>

class GL3DComplexObjectTemplate : public GL3DObjectTemplate {
public:
    explicit GL3DComplexObjectTemplate(int declaredParts);
    ~GL3DComplexObjectTemplate() override;

    // The part's index, or -1 (with a message) beyond the declared count; the
    // composite takes over a stored part.
    int AddPart(GL3DObjectTemplate* part);
    int GetPartCount() const { return declaredParts; }
    // Instantiates the parts added so far (all of them once every declared
    // part is there).
    int Instantiate(GL3DObject* target) override;

    std::vector<GL3DObjectTemplate*> partTemplates;
    int declaredParts = 0;
    int addedParts = 0;
};

class GL3DComplexObject : public GL3DObject {
public:
    explicit GL3DComplexObject(int partCapacity);
    ~GL3DComplexObject() override;

    int ShowObj(float frameTime, int level) override;
    bool Load(const char* fileName, int level) override;
    void ShowBillboard(float frameTime, double viewYaw) override;
    // Every part at that level, placed as ShowObj places it; false when a
    // part must draw itself.
    bool AddToBatch(GL3DBatch& batch, float frameTime, int level, double viewYaw) override;

    std::vector<GL3DObject*> parts;
    int partCount = 0;
};
