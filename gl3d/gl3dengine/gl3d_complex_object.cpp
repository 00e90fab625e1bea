/*
 * Builds composite models from part templates and draws their instances as one object. Parts are
 * added to the template first; Instantiate then makes a fresh object for each added part that the
 * target has room for. An instance draws by lending its own position and angles to its parts, or
 * hands all of them to a batch. As a billboard it is represented by its first part alone.
 */
#include "gl3d_complex_object.h"

#include "gl3d_batch.h"
#include "gl3d_va_object.h"
#include "message_box.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

GL3DComplexObjectTemplate::GL3DComplexObjectTemplate(int parts)
    : partTemplates(static_cast<size_t>(std::max(parts, 0)), nullptr),
      declaredParts(std::max(parts, 0))
{
    kind = kKindComplex;
}

GL3DComplexObjectTemplate::~GL3DComplexObjectTemplate()
{
    for (GL3DObjectTemplate* part : partTemplates)
        delete part;
}

int GL3DComplexObjectTemplate::AddPart(GL3DObjectTemplate* part)
{
    if (part == nullptr)
        return -1;
    // The first part added names the whole composite.
    if (addedParts == 0)
        std::memcpy(name, part->name, sizeof name);
    if (part->alphaTexture == 1)
        alphaTexture = 1;
    if (part->hasLevels)
        hasLevels = true;
    // The box grows to enclose each part's box as it stands in the part's own coordinates; no
    // offset between parts is applied.
    for (int axis = 0; axis < 3; ++axis) {
        boundingBox[2 * axis] = std::min(boundingBox[2 * axis], part->boundingBox[2 * axis]);
        boundingBox[2 * axis + 1] =
            std::max(boundingBox[2 * axis + 1], part->boundingBox[2 * axis + 1]);
    }
    // A stored part is deleted with the composite, so it must come from new and not be stored
    // twice. A refused part is not stored and stays the caller's.
    if (addedParts < declaredParts) {
        partTemplates[static_cast<size_t>(addedParts)] = part;
        return addedParts++;
    }
    PlatformMessageBox("", "In ComplexObjTemplate: You are trying to add more object than declared "
                           "when creating the complex object");
    return -1;
}

int GL3DComplexObjectTemplate::Instantiate(GL3DObject* target)
{
    // A target that is not a composite gets the base template's treatment.
    auto* object = dynamic_cast<GL3DComplexObject*>(target);
    if (object == nullptr)
        return GL3DObjectTemplate::Instantiate(target);
    FillInstance(*object);
    // Only parts that exist are made: a composite not yet complete, or an
    // object with less room, draws what it has.
    const int parts = std::min(addedParts, static_cast<int>(object->parts.size()));
    // With 3 parts added and room for 2 in the object, 2 are made.
    object->partCount = parts;
    for (int i = 0; i < parts; ++i) {
        // Instantiating again on the same object replaces its parts, so pointers to the earlier
        // ones become invalid. Slots past the count keep what they held.
        delete object->parts[static_cast<size_t>(i)];
        auto* part = new GL3DVAObject();
        partTemplates[static_cast<size_t>(i)]->Instantiate(part);
        object->parts[static_cast<size_t>(i)] = part;
    }
    return 1;
}

GL3DComplexObject::GL3DComplexObject(int partCapacity)
    : parts(static_cast<size_t>(std::max(partCapacity, 0)), nullptr)
{
}

GL3DComplexObject::~GL3DComplexObject()
{
    for (GL3DObject* part : parts)
        delete part;
}

int GL3DComplexObject::ShowObj(float frameTime, int level)
{
    // An id of -1 means the object cannot be picked. The push here and the pop at the end test the
    // same id, which keeps the name stack balanced.
    if (id != -1)
        glPushName(static_cast<GLuint>(id));
    for (GL3DObject* part : parts) {
        if (part == nullptr)
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            part->position[axis] += position[axis];
            part->rotation[axis] += rotation[axis];
        }
        part->ShowObj(frameTime, level);
        // Taking the offset off again, rather than restoring a saved copy, preserves any change
        // the part made to its own placement while it was shown.
        for (int axis = 0; axis < 3; ++axis) {
            part->position[axis] -= position[axis];
            part->rotation[axis] -= rotation[axis];
        }
    }
    if (id != -1)
        glPopName();
    return 1;
}

bool GL3DComplexObject::Load(const char*, int)
{
    // A composite is put together by Instantiate, so loading from a file is refused.
    return false;
}

void GL3DComplexObject::ShowBillboard(float, double viewYaw)
{
    const GL3DObject* first = parts.empty() ? nullptr : parts[0];
    if (first == nullptr)
        return;
    DrawBillboard(viewYaw, first->textureHandles.empty() ? 0 : first->textureHandles[0],
                  first->boundingBox);
}

bool GL3DComplexObject::AddToBatch(GL3DBatch& batch, float, int level, double viewYaw)
{
    // Every part is checked before any triangle is added. Finding an unsuitable part halfway would
    // leave some parts in the batch, and the caller, told false, would draw them a second time.
    for (const GL3DObject* part : parts) {
        const auto* model = dynamic_cast<const GL3DVAObject*>(part);
        if (part != nullptr && (model == nullptr || !model->CanBatch()))
            return false;
    }
    if (level == kBillboardLevel) {
        const GL3DObject* first = parts.empty() ? nullptr : parts[0];
        // Nothing to draw counts as done, so the object is not asked to draw itself.
        if (first == nullptr)
            return true;
        const int texture = first->textureHandles.empty() ? 0 : first->textureHandles[0];
        batch.AddBillboard(BillboardPlacement(viewYaw, first->boundingBox), texture, colour);
        return true;
    }
    for (GL3DObject* part : parts) {
        if (part == nullptr)
            continue;
        // The composite's placement is added to the part's, angle by angle.
        double at[3], turned[3];
        for (int axis = 0; axis < 3; ++axis) {
            at[axis] = part->position[axis] + position[axis];
            turned[axis] = part->rotation[axis] + rotation[axis];
        }
        // The first loop has shown that every part present is a GL3DVAObject, which is what makes
        // the unchecked cast valid.
        static_cast<GL3DVAObject*>(part)->AddPlacedToBatch(batch, level, GL3DPlacement::Of(at, turned));
    }
    return true;
}
