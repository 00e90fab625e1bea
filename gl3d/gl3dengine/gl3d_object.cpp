/*
 * Holds the placement, motion and billboard drawing that placed objects share, the step that turns
 * a loaded template into an instance, and helpers for paths, names and the manager singletons.
 * Constructing an object or a template first makes sure the texture and structure managers exist,
 * so code in derived constructors may use them. FillInstance copies the shared fields, resets the
 * placement and writes the name. Drawing pushes the matrix, applies the placement and calls one
 * display list shared by all billboards, so it needs a current OpenGL context.
 */
#include "gl3d_object.h"

#include "font_mgr.h"
#include "gl3d_batch.h"
#include "message_box.h"
#include "structure_mgr.h"
#include "texture_mgr.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// -1 until BillboardList has run once; afterwards the OpenGL list name.
int billboardList = -1;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

void EnsureResourceManagers()
{
    // The result of new is not kept here: later code reaches the manager through its singleton
    // accessor.
    if (TextureMgr::GetSingletonPtr() == nullptr)
        new TextureMgr();
    if (StructureMgr::GetSingletonPtr() == nullptr)
        new StructureMgr();
}

void ReleaseEngineManagers()
{
    // Deleting a null pointer does nothing, so a manager that was not created needs no test. The
    // font manager is deleted here although EnsureResourceManagers does not create it.
    delete TextureMgr::GetSingletonPtr();
    delete StructureMgr::GetSingletonPtr();
    delete FontMgr::GetSingletonPtr();
}

unsigned BillboardList()
{
    if (billboardList == -1) {
        billboardList = static_cast<int>(glGenLists(1));
        glNewList(static_cast<GLuint>(billboardList), GL_COMPILE);
        // One unit wide and one high, with the base centred on the origin, so scaling by the box's
        // width and height gives the final size: a box 6 wide and 5 high gives corners at x -3 and
        // 3 and a tip at y 5.
        glBegin(GL_TRIANGLES);
        glNormal3f(0, 0, 1);
        glTexCoord2f(1, 0);
        glVertex3f(0.5f, 0, 0);
        glTexCoord2f(0.5f, 1);
        glVertex3f(0, 1, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-0.5f, 0, 0);
        glEnd();
        glEndList();
    }
    return static_cast<unsigned>(billboardList);
}

std::string BuildModelPath(const char* base, const char* folder, const char* file)
{
    // A null part counts as empty text; std::string must not be built from a null pointer.
    const std::string baseText = base != nullptr ? base : "";
    const std::string folderText = folder != nullptr ? folder : "";
    const std::string fileText = file != nullptr ? file : "";
    std::string result;
    const size_t last = baseText.find_last_of("\\/");
    if (last != std::string::npos)
        result = baseText.substr(0, last + 1);
    // The base directory ends with a separator, so it gives way to the one that starts the folder.
    if (!folderText.empty() && IsSeparator(folderText.front()) && !result.empty())
        result.pop_back();
    result += folderText;
    const bool folderEnds = !folderText.empty() && IsSeparator(folderText.back());
    const bool fileBegins = !fileText.empty() && IsSeparator(fileText.front());
    // Two separators would meet, so one goes; when neither side brings one, a backslash is put in:
    // "Textures" and "a.bmp" join as "Textures\a.bmp".
    if (folderEnds && fileBegins) {
        if (!result.empty())
            result.pop_back();
    } else if (!folderEnds && !fileBegins) {
        result += '\\';
    }
    return result + fileText;
}

void SetInstanceName(char (&out)[GL3DObject::kNameSize], const char* templateName)
{
    // Made for every part of every object placed: no string on the heap.
    const size_t length = std::strlen(templateName);
    // Clearing the whole array also supplies the terminating NUL, which the copies below leave
    // out.
    std::memset(out, 0, sizeof out);
    // The longest name that passes has 47 characters and becomes 49 with the suffix; one of 48
    // leaves the name empty.
    if (length + 2 < 50) {
        std::memcpy(out, templateName, length);
        std::memcpy(out + length, "_T", 2);
    }
}

GL3DObject::GL3DObject()
{
    EnsureResourceManagers();
}

GL3DObject::~GL3DObject() = default;

int GL3DObject::ShowObj(float, int)
{
    return 1;
}

void GL3DObject::Update(float timeStep)
{
    // Applied whatever the moving flag says; a velocity of 2 with a step of 0.5 shifts the
    // position by 1.
    for (int axis = 0; axis < 3; ++axis)
        rotation[axis] += timeStep * angularVelocity[axis];
    for (int axis = 0; axis < 3; ++axis)
        position[axis] += timeStep * velocity[axis];
}

bool GL3DObject::Load(const char*, int)
{
    return true;
}

double GL3DObject::GetPosition(int axis) const
{
    return axis >= 0 && axis < 3 ? position[axis] : 0.0;
}

double GL3DObject::GetRotation(int axis) const
{
    return axis >= 0 && axis < 3 ? rotation[axis] : 0.0;
}

void GL3DObject::SetPosition(int axis, double value)
{
    if (axis >= 0 && axis < 3)
        position[axis] = value;
}

void GL3DObject::MoveTo(double x, double y, double z)
{
    // Goes through the virtual SetPosition, so a class that overrides it sees each axis of the
    // move.
    SetPosition(0, x);
    SetPosition(1, y);
    SetPosition(2, z);
}

void GL3DObject::SetRotation(int axis, double value)
{
    if (axis >= 0 && axis < 3)
        rotation[axis] = value;
}

bool GL3DObject::AddToBatch(GL3DBatch&, float, int, double)
{
    return false;
}

void GL3DObject::ShowBillboard(float, double viewYaw)
{
    DrawBillboard(viewYaw, textureHandles.empty() ? 0 : textureHandles[0], boundingBox);
}

GL3DPlacement GL3DObject::BillboardPlacement(double viewYaw, const double box[6]) const
{
    // The same steps in the same order as the matrix calls in DrawBillboard; change both together,
    // or batched and directly drawn billboards part ways.
    return GL3DPlacement::Of(position, rotation)
        .Then(GL3DPlacement::RotationY(-viewYaw))
        .Then(GL3DPlacement::Scale(box[1] - box[0], box[3] - box[2], 1));
}

void GL3DObject::DrawBillboard(double viewYaw, int textureHandle, const double box[6]) const
{
    glPushMatrix();
    ApplyPlacement();
    // Not switched back on here, so a later draw from arrays must enable it itself.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Without a texture the billboard shows the flat colour, as the model
    // itself does, rather than whatever texture is bound at the moment.
    if (textureHandle != 0) {
        TextureMgr::GetSingleton().Bind(textureHandle);
    } else {
        // Saves the texture switches and the current colour; the glPopAttrib below runs under the
        // same condition, which keeps the attribute stack balanced.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glColor3fv(colour);
    }
    // The negative yaw cancels the viewer's turn. Scaling comes after it, so width and height act
    // along the triangle's own axes.
    glRotated(-viewYaw, 0, 1, 0);
    glScaled(box[1] - box[0], box[3] - box[2], 1);
    glCallList(BillboardList());
    if (textureHandle == 0)
        glPopAttrib();
    glPopMatrix();
}

void GL3DObject::ApplyPlacement() const
{
    // Multiplies onto the current matrix, so callers push and pop around it. OpenGL applies the
    // last call to a vertex first: it is turned about z, then y, then x, and moved last.
    glTranslated(position[0], position[1], position[2]);
    glRotated(rotation[0], 1, 0, 0);
    glRotated(rotation[1], 0, 1, 0);
    glRotated(rotation[2], 0, 0, 1);
}

void GL3DObject::ResetPlacement()
{
    visible = true;
    moving = 0;
    // Clears just this object's links; a list that still holds it would be cut short here, so
    // reset only objects that are in no list.
    next = nullptr;
    nextInTree = nullptr;
    for (int axis = 0; axis < 3; ++axis) {
        position[axis] = 0;
        velocity[axis] = 0;
        rotation[axis] = 0;
        angularVelocity[axis] = 0;
    }
}

std::string GL3DObject::BuildPath(const char* base, const char* folder, const char* file) const
{
    return BuildModelPath(base, folder, file);
}

GL3DObjectTemplate::GL3DObjectTemplate()
{
    EnsureResourceManagers();
}

GL3DObjectTemplate::~GL3DObjectTemplate() = default;

std::string GL3DObjectTemplate::BuildPath(const char* base, const char* folder,
                                          const char* file) const
{
    return BuildModelPath(base, folder, file);
}

void GL3DObjectTemplate::FillInstance(GL3DObject& object) const
{
    object.templateId = templateId;
    object.version = version;
    object.alphaTexture = alphaTexture;
    object.hasLevels = hasLevels;
    std::copy(boundingBox, boundingBox + 6, object.boundingBox);
    std::copy(colour, colour + 3, object.colour);
    // Touches none of the fields copied above. Alpha, picking number and texture handles are not
    // set by this method; the object keeps its own.
    object.ResetPlacement();
    SetInstanceName(object.name, name);
}

int GL3DObjectTemplate::Instantiate(GL3DObject*)
{
    // Reached when a template class has no override of its own; the target stays untouched.
    PlatformMessageBox("", "If you read this, there is a problem GL3DObjectTemplate::Instantiate");
    return -1;
}
