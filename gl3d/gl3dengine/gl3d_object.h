#pragma once
// Everything the 3D view places is a GL3DObject: a placement, a motion, a
// colour, a bounding box, a picking number and a way to draw itself. Models
// are loaded once into a GL3DObjectTemplate, which fills as many objects as
// the scene needs (Instantiate); they share its geometry and textures.
// Constructing any object or template creates the texture and structure
// managers when they do not exist yet; objects never destroy them.

#include <string>
#include <vector>

class GL3DBatch;
struct GL3DPlacement;

// The level of detail that means: drawn as a billboard.
constexpr int kBillboardLevel = -1;

class GL3DObject {
public:
    static constexpr int kNameSize = 52; // at most 50 characters and a NUL

    GL3DObject();
    virtual ~GL3DObject();
    GL3DObject(const GL3DObject&) = delete;
    GL3DObject& operator=(const GL3DObject&) = delete;

    // Draws at level of detail 0, 1 or 2; the base draws nothing.
    virtual int ShowObj(float frameTime, int level);
    // rotation += step x angular velocity, then position += step x velocity.
    virtual void Update(float timeStep);
    virtual bool Load(const char* fileName, int level);
    virtual int GetId() const { return id; }
    // Axes 0, 1, 2 are x, y, z; any other axis reads 0 and writes nothing.
    virtual double GetPosition(int axis) const;
    virtual double GetRotation(int axis) const;
    virtual void SetPosition(int axis, double value);
    // Where the scene puts a moved object: the three axes in turn.
    virtual void MoveTo(double x, double y, double z);
    virtual void SetRotation(int axis, double value);
    virtual const char* GetName() const { return name; }
    // A flat textured triangle turned towards a viewer looking with that yaw.
    virtual void ShowBillboard(float frameTime, double viewYaw);
    virtual void SetId(int newId) { id = newId; }
    // The directory of base, then folder, then file (see BuildModelPath).
    virtual std::string BuildPath(const char* base, const char* folder, const char* file) const;
    // Adds what ShowObj (or, at kBillboardLevel, ShowBillboard) would draw
    // to the batch instead of drawing it; false when the object must draw
    // itself. The base draws itself.
    virtual bool AddToBatch(GL3DBatch& batch, float frameTime, int level, double viewYaw);

    bool visible = true;
    int moving = 0; // exactly 1: ShowObj first calls Update with the frame time
    bool hasLevels = false;
    int templateId = -1;
    bool levelByDistance = true;
    double position[3] = {0, 0, 0};
    double velocity[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0}; // degrees about x, then y, then z
    double angularVelocity[3] = {0, 0, 0};
    float colour[3] = {0.9f, 0.9f, 0.9f};
    float alpha = 1.0f;
    double boundingBox[6] = {0, 0, 0, 0, 0, 0}; // x min, x max, y min, y max, z min, z max
    // Links owned by the scene: next chains the draw lists and GL3DLList;
    // the second is kept for the scene's quadtree.
    GL3DObject* next = nullptr;
    GL3DObject* nextInTree = nullptr;
    int alphaTexture = 0;
    float version = 1.2f;
    int id = -1; // picking number; -1: not pickable
    char name[kNameSize] = {};
    std::vector<int> textureHandles;

    // Visible, not moving, no links, placement and motion zero: the state of
    // a freshly filled instance.
    void ResetPlacement();
    // Translates to position and rotates about x, then y, then z.
    void ApplyPlacement() const;

protected:
    // The billboard triangle at this object's placement with that texture and
    // the size of that box.
    void DrawBillboard(double viewYaw, int textureHandle, const double box[6]) const;
    // Where DrawBillboard puts its triangle.
    GL3DPlacement BillboardPlacement(double viewYaw, const double box[6]) const;
};

class GL3DObjectTemplate {
public:
    static constexpr int kKindVertexArray = 0;
    static constexpr int kKindComplex = 3;
    static constexpr int kKindNone = 4;

    GL3DObjectTemplate();
    virtual ~GL3DObjectTemplate();
    GL3DObjectTemplate(const GL3DObjectTemplate&) = delete;
    GL3DObjectTemplate& operator=(const GL3DObjectTemplate&) = delete;

    virtual std::string BuildPath(const char* base, const char* folder, const char* file) const;
    virtual void SetId(int id) { templateId = id; }
    virtual int GetId() const { return templateId; }
    // Fills a freshly constructed object of the matching class. The base
    // shows a message and answers -1.
    virtual int Instantiate(GL3DObject* target);

    float colour[3] = {0.9f, 0.9f, 0.9f};
    float alpha = 1.0f;
    double boundingBox[6] = {0, 0, 0, 0, 0, 0};
    int alphaTexture = 0;
    float version = 1.2f;
    int templateId = -1;
    char name[GL3DObject::kNameSize] = {};
    int kind = kKindNone; // what the scene creates for an instance
    bool hasLevels = false;

protected:
    // What every instance takes from its template: template id, version,
    // alpha texture, levels, bounding box, colour and its "_T" name, with a
    // fresh placement.
    void FillInstance(GL3DObject& object) const;
};

// BuildPath: the directory part of base (up to and including its last
// separator; backslash or slash), then folder, then file, with single
// separators between. ".\ALifeScene\Herbivor.3oc", "\Textures\" and
// "Herbivor.bmp" give ".\ALifeScene\Textures\Herbivor.bmp".
std::string BuildModelPath(const char* base, const char* folder, const char* file);

// An instance's name: the template's followed by "_T" when that makes fewer
// than 50 characters, otherwise empty.
void SetInstanceName(char (&out)[GL3DObject::kNameSize], const char* templateName);

// The shared display list of the billboard triangle, made on first need and
// kept for the program's life.
unsigned BillboardList();

// Creates the texture and structure managers if they do not exist.
void EnsureResourceManagers();
// Deletes the texture, structure and font managers that exist (the scene does
// this at its end).
void ReleaseEngineManagers();
