#pragma once
// The container of everything the 3D view shows: the object templates (one
// per model), the objects made from them, the cameras, the lights, the ground
// and the quadtree that decides what is drawn and in which order. It owns the
// frame timing and the fixed OpenGL state, reads "Init.txt" when it is made,
// and draws one frame on request. It knows nothing of what it shows: the life
// view, its subclass, decides what to put into it.
//
// An object's number is its slot in the object table: the scene tells each
// object its number through SetId, and it is also the object's picking name.
// The object table owns its objects; the template table does not own its
// templates. Making a scene needs a current OpenGL context (it creates the
// texture, structure and font managers when they do not exist yet).

#include "gl3d_batch.h"
#include "gl3d_heightmap.h"
#include "gl3d_llist.h"
#include "gl3d_particle_system.h"
#include "gl3d_qtree.h"
#include "scene_config.h"
#include "scene_visibility.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GL3DCamera;
class GL3DLight;
class GL3DObject;
class GL3DObjectTemplate;
struct PlatformWindow;

class GL3DScene : public GL3DQTreeScene, public GL3DCameraSource {
public:
    static constexpr int kTemplateCapacity = 50;

    GL3DScene();
    virtual ~GL3DScene();
    GL3DScene(const GL3DScene&) = delete;
    GL3DScene& operator=(const GL3DScene&) = delete;

    // The template's number (its slot), or -1 when the table is full.
    virtual int AddTemplate(GL3DObjectTemplate* objectTemplate);
    // Stores the object in that slot (no quadtree filing); -1 when the slot
    // is taken or outside the table.
    virtual int AddObjectAt(GL3DObject* object, int slot);
    // Stores the object in the slot the next-free hint names (growing the
    // table when there is none) and files it in the quadtree unless it moves;
    // the slot, or -1.
    virtual int AddObject(GL3DObject* object);
    // Re-makes the object in that slot from another template at the same
    // position, keeping its slot; false (nothing changed) when the template
    // does not exist or differs in transparency.
    virtual bool ReplaceObject(int slot, int templateNumber);
    virtual int InstantiateObject(int templateNumber, double x, double y, double z);
    virtual int InstantiateTemplate(GL3DObjectTemplate* objectTemplate, double x, double y,
                                    double z);
    virtual void SetObjectPosition(int slot, double x, double y, double z);
    virtual void SetObjectRotation(int slot, double x, double y, double z);
    virtual void SetObjectVelocity(int slot, double x, double y, double z);
    virtual void SetObjectSpin(int slot, double x, double y, double z);
    virtual void RemoveObject(int slot);
    // Positions counted from the first camera (light) added, from 0.
    virtual void RemoveCamera(int position);
    virtual void RemoveLight(int position);
    virtual int InstantiateObjectAt(int templateNumber, int slot, double x, double y, double z);

    // The scene owns cameras and lights once added.
    void AddCamera(GL3DCamera* camera);
    void AddLight(GL3DLight* light);
    // 1 is the first camera added; 0 is the camera list's own head object,
    // which the scene selects at first; beyond the list nothing is selected.
    void SelectCamera(int i);
    // The current camera, or nullptr when none (or the list head) is selected.
    GL3DCamera* GetCamera() override;

    const double* GetSceneLimits() const override { return limits_; }
    double DistanceFromCamsq(double x, double z) override;
    bool UpdateMidFrustum();
    bool InMidFrustum(double x, double z) const { return circle_.Contains(x, z); }
    int NodeVisibility(double x0, double x1, double z0, double z1) override;

    void UpdateTiming();
    // The fixed OpenGL state, the quadtree and the level distances; once,
    // after the window exists.
    void InitGL();
    void Reshape(int width, int height);
    void Render();
    void RenderForPicking();
    void SetWindow(PlatformWindow* window);
    void SwapBuffers();

    void RemoveAllObjects();
    bool ResizeObjectTable(int n);
    bool GrowObjectTable();
    // "Init.txt" in that directory (with its separator), or in the working
    // directory when none is given.
    bool ReadConfiguration(const char* directory = nullptr);

    // GL3DQTreeScene
    int ObjectCapacity() const override { return static_cast<int>(objects_.size()); }
    GL3DObject* ObjectAt(int slot) const override;
    double MinNodeSize() const override { return config_.minNodeSize; }

    GL3DObjectTemplate* TemplateAt(int number) const;
    int TemplateCount() const { return templateCount_; }
    int NextFreeObject() const { return nextFreeObject_; }
    const std::string& GetLastError() const { return lastError_; }
    bool HasError() const { return errorFlag_; }
    const SceneConfig& Config() const { return config_; }
    double DepthRange() const { return depthRange_; }
    const VisibilityCircle& Circle() const { return circle_; }
    const LevelDistances& Levels() const { return levels_; }
    float FrameTime() const { return frameTime_; }
    int ViewportWidth() const { return viewportWidth_; }
    int ViewportHeight() const { return viewportHeight_; }
    bool TreeBuilt() const { return treeBuilt_; }
    GL3DQTree& Tree() { return *tree_; }
    GL3DHeightMap& Terrain() { return *terrain_; }
    // Draw calls the last frame's batch made.
    int BatchDrawCalls() const { return batch_.LastDrawCalls(); }

protected:
    // The object at its level of detail, or as a billboard, by its distance;
    // into the batch when one is given and the object can go there.
    void DrawObject(GL3DObject& object, float timeStep, bool transparentPass, GL3DBatch* batch);
    // Opaque objects through the batch when batched (a frame; the picking
    // pass draws each object under its name).
    void DrawLists(const GL3DDrawLists& lists, float opaqueTime, float transparentTime, bool batched);
    // The camera's view transform (clearing the buffers first).
    void ApplyCameraView(float timeStep);
    void Fail(const std::string& text, bool setFlag);
    // The first half of a replacement: checks that the template exists and
    // has the object's transparency (a message and false otherwise, nothing
    // changed), keeps the object's position and empties its slot.
    bool TakeForReplacement(int slot, int templateNumber, double position[3]);
    // The first empty slot from that one on, or -1.
    int FirstEmptySlot(int from);
    void EmptySlot(int slot);
    void StoreObject(GL3DObject* object, int slot);
    // A new object of the template's kind, filled and placed; nullptr (with
    // the message shown) when there is no template or its kind is not known.
    GL3DObject* MakeInstance(GL3DObjectTemplate* objectTemplate, double x, double y, double z);

    float frameTime_ = 0;
    int64_t lastCounter_ = 0;
    int64_t counterFrequency_ = 1;
    GL3DObject* currentCamera_ = nullptr; // not owned
    std::unique_ptr<GL3DQTree> tree_;
    GL3DLList cameras_;
    GL3DLList lights_;
    std::array<GL3DObjectTemplate*, kTemplateCapacity> templates_{};
    std::vector<std::unique_ptr<GL3DObject>> objects_;
    SceneConfig config_;
    double limits_[6] = {};
    double depthRange_ = 0;
    VisibilityCircle circle_;
    bool treeBuilt_ = false;
    int nextFreeObject_ = 0;
    int firstMaybeEmpty_ = 0; // every slot below it holds an object
    int templateCount_ = 0;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    float clearColour_[4] = {0, 0, 0, 0};
    std::string lastError_ = "No Error";
    bool errorFlag_ = false;
    std::unique_ptr<GL3DHeightMap> terrain_;
    LevelDistances levels_;
    PlatformWindow* window_ = nullptr;
    GL3DBatch batch_;
};
