/*
 * Holds the world as a table of object slots and turns it into drawn frames. Objects are made from
 * numbered templates, owned by the table and known elsewhere by slot number, which the quadtree
 * files; changing a slot therefore usually means telling the tree too. Configuration has to be
 * read before the table is sized, and InitGL must run before the first frame, since it builds the
 * tree and the detail thresholds. A frame places the visibility circle ahead of the camera, lets
 * the tree collect its draw lists through callbacks into the scene, then draws opaque objects
 * before transparent ones.
 */
#include "gl3d_scene.h"

#include "font_mgr.h"
#include "gl3d_camera.h"
#include "gl3d_complex_object.h"
#include "gl3d_light.h"
#include "gl3d_va_object.h"
#include "message_box.h"
#include "structure_mgr.h"
#include "texture_mgr.h"
#include "window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <new>

namespace {

// Nanoseconds on a clock that never runs backwards, so a change of the system time cannot give a
// negative frame time.
int64_t CounterNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t kCounterFrequency = 1'000'000'000; // nanoseconds
constexpr int kKeptFreeMemory = 128 << 20;             // bytes
// How far along the draw list objects are asked into the cache, and how
// many lines of each (a plant's fields span about eight).
constexpr int kDrawPrefetchAhead = 3;
constexpr int kDrawPrefetchLines = 8;

} // namespace

GL3DScene::GL3DScene() : terrain_(std::make_unique<GL3DHeightMap>())
{
    // Comes first because the table size and the depth range used below are taken from the
    // configuration.
    ReadConfiguration();
    objects_.resize(static_cast<size_t>(config_.objectCapacity));
    tree_ = std::make_unique<GL3DQTree>(*this);
    // Entry 0 is the list's own head object, not a camera. It still has a position and a rotation,
    // which is what UpdateMidFrustum needs.
    SelectCamera(0);
    UpdateMidFrustum();
    counterFrequency_ = kCounterFrequency;
    lastCounter_ = CounterNow();
    frameTime_ = 0;
    EnsureResourceManagers();
    if (FontMgr::GetSingletonPtr() == nullptr)
        new FontMgr();
}

GL3DScene::~GL3DScene()
{
    cameras_.Clear();
    currentCamera_ = nullptr;
    objects_.clear();
    tree_.reset();
    terrain_.reset();
    ReleaseEngineManagers();
}

// Keeps the latest message only. The flag is raised here but not lowered, so a later call with
// setFlag false leaves an earlier error standing.
void GL3DScene::Fail(const std::string& text, bool setFlag)
{
    lastError_ = text;
    if (setFlag)
        errorFlag_ = true;
}

// The directory is put straight before the file name, so it must end in a separator: "data/" gives
// "data/Init.txt", but "data" gives "dataInit.txt". Null means the working directory. When reading
// fails, the values then in config_ are still copied out, and false is returned.
bool GL3DScene::ReadConfiguration(const char* directory)
{
    const std::string path = std::string(directory != nullptr ? directory : "") + "Init.txt";
    const bool read = ReadSceneConfiguration(path, config_);
    if (!read)
        Fail("ERROR in GL3DSCENE: Init.txt could not be open.", true);
    std::copy(config_.limits, config_.limits + 6, limits_);
    std::copy(config_.clearColour, config_.clearColour + 4, clearColour_);
    viewportWidth_ = config_.viewportWidth;
    viewportHeight_ = config_.viewportHeight;
    nextFreeObject_ = 0;
    depthRange_ = config_.farDistance - config_.nearDistance;
    return read;
}

GL3DObject* GL3DScene::ObjectAt(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= objects_.size())
        return nullptr;
    return objects_[static_cast<size_t>(slot)].get();
}

GL3DObjectTemplate* GL3DScene::TemplateAt(int number) const
{
    if (number < 0 || number >= templateCount_)
        return nullptr;
    return templates_[static_cast<size_t>(number)];
}

// The number returned is the template's position in the array and also its id. Returns -1 for null
// or when the array is full.
int GL3DScene::AddTemplate(GL3DObjectTemplate* objectTemplate)
{
    if (objectTemplate == nullptr || templateCount_ >= kTemplateCapacity)
        return -1;
    templates_[static_cast<size_t>(templateCount_)] = objectTemplate;
    objectTemplate->SetId(templateCount_);
    return templateCount_++;
}

// Takes ownership and destroys whatever the slot held, so callers make sure that it is empty.
// Unsettling matters because the tree may have recorded that small moves in this slot change
// nothing; that was worked out from the former object's box and could make it skip a needed
// re-filing.
void GL3DScene::StoreObject(GL3DObject* object, int slot)
{
    objects_[static_cast<size_t>(slot)].reset(object);
    object->SetId(slot);
    tree_->Unsettle(slot);
}

// Lowest empty slot at or above `from`, or -1. No slot below firstMaybeEmpty_ is empty, though
// that slot itself may be taken, so the search can begin there.
int GL3DScene::FirstEmptySlot(int from)
{
    const int start = std::max({from, 0, firstMaybeEmpty_});
    for (int slot = start; slot < ObjectCapacity(); ++slot) {
        if (!objects_[static_cast<size_t>(slot)]) {
            // The mark may rise only if the search passed over nothing between it and `from`. With
            // the mark at 4 and slots 4 and 5 taken, a search from 0 finds 6 and moves the mark to
            // 6; a search from 10 says nothing about 4 to 9 and leaves it.
            if (from <= firstMaybeEmpty_)
                firstMaybeEmpty_ = slot;
            return slot;
        }
    }
    if (from <= firstMaybeEmpty_)
        firstMaybeEmpty_ = ObjectCapacity();
    return -1;
}

// Destroys the object and lowers the search mark if needed. The tree is not told: RemoveObject
// does that itself, and a replacement relies on the entries staying.
void GL3DScene::EmptySlot(int slot)
{
    objects_[static_cast<size_t>(slot)].reset();
    firstMaybeEmpty_ = std::min(firstMaybeEmpty_, slot);
}

// Never displaces an object: an occupied slot gives -1, and the caller then still owns the object.
// It is not filed in the tree, because a replacement inherits the entries that already name its
// slot.
int GL3DScene::AddObjectAt(GL3DObject* object, int slot)
{
    if (object == nullptr || slot < 0 || slot >= ObjectCapacity() || objects_[static_cast<size_t>(slot)])
        return -1;
    StoreObject(object, slot);
    return slot;
}

// The table owns the object once a slot is returned; on -1 it still belongs to the caller.
int GL3DScene::AddObject(GL3DObject* object)
{
    if (object == nullptr)
        return -1;
    int slot = -1;
    // nextFreeObject_ is a guess that AddObjectAt may have filled meanwhile, so it is checked.
    // Otherwise the table grows by at least five slots, which ensures that the search below finds
    // one.
    if (nextFreeObject_ < ObjectCapacity() && !objects_[static_cast<size_t>(nextFreeObject_)]) {
        slot = nextFreeObject_;
    } else {
        if (!GrowObjectTable()) {
            Fail("ERROR in GL3DScene: No memory to add one more GL3DObject", true);
            return -1;
        }
        slot = FirstEmptySlot(nextFreeObject_);
    }
    StoreObject(object, slot);
    nextFreeObject_ = slot + 1;
    // If the following slot is taken or past the end, the guess falls back to the lowest empty
    // one. With capacity 10, slots 0 to 7 used and 2 then removed, the next objects take 8 and 9,
    // and after them 2. A full table leaves the guess at the capacity, which makes the next call
    // grow it.
    if (nextFreeObject_ >= ObjectCapacity() || objects_[static_cast<size_t>(nextFreeObject_)]) {
        const int empty = FirstEmptySlot(0);
        nextFreeObject_ = empty == -1 ? ObjectCapacity() : empty;
    }
    // Before InitGL nothing is filed here, as Build files all objects present. Objects marked as
    // moving are not filed here either.
    if (treeBuilt_ && object->moving == 0)
        tree_->Insert(slot);
    return slot;
}

bool GL3DScene::GrowObjectTable()
{
    // Geometric growth keeps filling a large world linear; slot numbers only
    // have to stay unique and stable.
    const int capacity = ObjectCapacity();
    // The fixed step of 5 wins for small tables: 4 becomes 9, while 100 becomes 150.
    return ResizeObjectTable(std::max(capacity + 5, capacity + capacity / 2));
}

// Shrinking is refused while a slot to be cut off holds an object. The objects themselves stay
// where they are in memory, as only the owning pointers move.
bool GL3DScene::ResizeObjectTable(int n)
{
    const int old = ObjectCapacity();
    if (n < 0)
        return false;
    for (int slot = n; slot < old; ++slot)
        if (objects_[static_cast<size_t>(slot)])
            return false;
    try {
        objects_.resize(static_cast<size_t>(n));
        tree_->ResizeFlags(old, n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    nextFreeObject_ = std::min(nextFreeObject_, n);
    return true;
}

// Returns a new object that the caller owns, or nullptr after a message. The template's kind must
// match its real class, since the cast below is unchecked.
GL3DObject* GL3DScene::MakeInstance(GL3DObjectTemplate* objectTemplate, double x, double y,
                                    double z)
{
    if (objectTemplate == nullptr) {
        PlatformMessageBox("", "Instantiate Object Error: Trying to add an object that doesn't Exist");
        return nullptr;
    }
    GL3DObject* object = nullptr;
    if (objectTemplate->kind == GL3DObjectTemplate::kKindVertexArray) {
        object = new GL3DVAObject();
    } else if (objectTemplate->kind == GL3DObjectTemplate::kKindComplex) {
        const auto* composite = static_cast<GL3DComplexObjectTemplate*>(objectTemplate);
        object = new GL3DComplexObject(composite->GetPartCount());
    } else {
        PlatformMessageBox("", "Currently Not Supported");
        return nullptr;
    }
    objectTemplate->Instantiate(object);
    // Set after Instantiate, so the requested position stands whatever the template wrote.
    object->SetPosition(0, x);
    object->SetPosition(1, y);
    object->SetPosition(2, z);
    return object;
}

int GL3DScene::InstantiateTemplate(GL3DObjectTemplate* objectTemplate, double x, double y, double z)
{
    GL3DObject* object = MakeInstance(objectTemplate, x, y, z);
    if (object == nullptr)
        return -1;
    const int slot = AddObject(object);
    if (slot == -1)
        delete object;
    return slot;
}

int GL3DScene::InstantiateObject(int templateNumber, double x, double y, double z)
{
    return InstantiateTemplate(TemplateAt(templateNumber), x, y, z);
}

int GL3DScene::InstantiateObjectAt(int templateNumber, int slot, double x, double y, double z)
{
    GL3DObject* object = MakeInstance(TemplateAt(templateNumber), x, y, z);
    if (object == nullptr)
        return -1;
    const int stored = AddObjectAt(object, slot);
    if (stored == -1)
        delete object;
    return stored;
}

// Fills `position` and empties the slot only when it returns true; on false the old object is
// untouched.
bool GL3DScene::TakeForReplacement(int slot, int templateNumber, double position[3])
{
    GL3DObject* old = ObjectAt(slot);
    const GL3DObjectTemplate* replacement = TemplateAt(templateNumber);
    if (old == nullptr)
        return false;
    if (replacement == nullptr) {
        // Checked before the old object goes, so that a bad number loses
        // nothing.
        PlatformMessageBox("", "Instantiate Object Error: Trying to add an object that doesn't Exist");
        return false;
    }
    // The tree keeps opaque and transparent objects in separate arrays, and the old entries are
    // reused, so the new object must belong to the same kind.
    if (old->alphaTexture != replacement->alphaTexture) {
        PlatformMessageBox("", "Error in GL3DScene::ReplaceObject: When Replacing an object with "
                               "another, both must have same transparency");
        return false;
    }
    std::copy(old->position, old->position + 3, position);
    // The quadtree keeps naming the slot, which the new object takes.
    EmptySlot(slot);
    return true;
}

// The new object keeps the slot number and position; rotation, velocity and spin are not carried
// over.
bool GL3DScene::ReplaceObject(int slot, int templateNumber)
{
    double at[3];
    if (!TakeForReplacement(slot, templateNumber, at))
        return false;
    InstantiateObjectAt(templateNumber, slot, at[0], at[1], at[2]);
    return true;
}

void GL3DScene::SetObjectPosition(int slot, double x, double y, double z)
{
    GL3DObject* object = ObjectAt(slot);
    if (object == nullptr)
        return;
    // Moved first, because the tree re-files by the object's current edges.
    object->MoveTo(x, y, z);
    tree_->Update(slot);
}

void GL3DScene::SetObjectRotation(int slot, double x, double y, double z)
{
    if (GL3DObject* object = ObjectAt(slot)) {
        object->rotation[0] = x;
        object->rotation[1] = y;
        object->rotation[2] = z;
    }
}

void GL3DScene::SetObjectVelocity(int slot, double x, double y, double z)
{
    if (GL3DObject* object = ObjectAt(slot)) {
        object->velocity[0] = x;
        object->velocity[1] = y;
        object->velocity[2] = z;
    }
}

void GL3DScene::SetObjectSpin(int slot, double x, double y, double z)
{
    if (GL3DObject* object = ObjectAt(slot)) {
        object->angularVelocity[0] = x;
        object->angularVelocity[1] = y;
        object->angularVelocity[2] = z;
    }
}

void GL3DScene::RemoveObject(int slot)
{
    if (ObjectAt(slot) == nullptr)
        return;
    // Entries name slot numbers, so one left behind would bring whatever object takes the slot
    // next into the draw lists.
    tree_->Remove(slot);
    EmptySlot(slot);
}

// The table keeps its capacity, and both search marks return to 0 because all slots are now empty.
void GL3DScene::RemoveAllObjects()
{
    for (auto& object : objects_)
        object.reset();
    firstMaybeEmpty_ = 0;
    nextFreeObject_ = 0;
    tree_->DeleteNodes();
}

void GL3DScene::RemoveCamera(int position)
{
    // GetAt counts the head object as 0 while RemoveAt counts from the first camera, hence the +
    // 1. The selection is dropped before the removal so that it cannot point at a camera no longer
    // in the list.
    if (cameras_.GetAt(position + 1) == currentCamera_ && currentCamera_ != nullptr)
        currentCamera_ = nullptr;
    cameras_.RemoveAt(position);
}

void GL3DScene::RemoveLight(int position)
{
    lights_.RemoveAt(position);
}

void GL3DScene::AddCamera(GL3DCamera* camera)
{
    cameras_.Append(camera);
}

void GL3DScene::AddLight(GL3DLight* light)
{
    lights_.Append(light);
}

void GL3DScene::SelectCamera(int i)
{
    currentCamera_ = cameras_.GetAt(i);
}

// Gives nullptr both when nothing is selected and when the selection is the list's head object.
GL3DCamera* GL3DScene::GetCamera()
{
    return dynamic_cast<GL3DCamera*>(currentCamera_);
}

// Squared distance on the ground, height ignored: from a camera at x 10, z 20 to the point 13, 24
// it is 9 + 16 = 25. Without a selection it is 0, so everything counts as near.
double GL3DScene::DistanceFromCamsq(double x, double z)
{
    if (currentCamera_ == nullptr) {
        Fail("ERROR in GL3DScene::DistanceFromCamsq: No Camera selected", false);
        return 0;
    }
    const double dx = x - currentCamera_->position[0];
    const double dz = z - currentCamera_->position[2];
    return dx * dx + dz * dz;
}

// Must run before the tree collects, as NodeVisibility answers from this circle. Without a
// selection the previous circle stays in force.
bool GL3DScene::UpdateMidFrustum()
{
    if (currentCamera_ == nullptr) {
        Fail("Error in GL3DScene::UpdateMidFrustum: No Camera Selected", false);
        return false;
    }
    circle_ = VisibilityCircle::Ahead(currentCamera_->position[0], currentCamera_->position[2],
                                      currentCamera_->rotation[1], depthRange_);
    return true;
}

int GL3DScene::NodeVisibility(double x0, double x1, double z0, double z1)
{
    return circle_.RectangleVisibility(x0, x1, z0, z1);
}

void GL3DScene::UpdateTiming()
{
    const int64_t now = CounterNow();
    // Seconds since the last call: 16,000,000 ns gives 0.016. The subtraction is done on integers,
    // since the raw counter is too large for a float to keep small differences.
    frameTime_ = static_cast<float>(now - lastCounter_) / static_cast<float>(counterFrequency_);
    lastCounter_ = now;
}

void GL3DScene::InitGL()
{
    // Mesa's software rasteriser takes the memory for a frame's binned
    // triangles afresh each frame and frees it after; glibc gave it back to
    // the system at every frame's end and the next frame faulted it in
    // again, a third of the drawing thread's time. Freed memory stays.
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_COLOR_MATERIAL);
    tree_->Build();
    // From here on AddObject files new objects itself.
    treeBuilt_ = true;
    // Thresholds are squared to match DistanceFromCamsq. A depth range of 800 gives 20000, 40000
    // and 80000, that is distances of about 141, 200 and 283.
    const double squared = depthRange_ * depthRange_;
    levels_ = {squared / 32, squared / 16, squared / 8};
    BillboardList();
}

void GL3DScene::Reshape(int width, int height)
{
    // Keeps the aspect ratio below from dividing by zero.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    GLint viewport[4] = {0, 0, 0, 0};
    // Read back because OpenGL may clamp the requested size to its own maximum.
    glGetIntegerv(GL_VIEWPORT, viewport);
    viewportWidth_ = viewport[2];
    viewportHeight_ = viewport[3];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(config_.fieldOfView,
                   static_cast<double>(static_cast<float>(width) / static_cast<float>(height)),
                   config_.nearDistance, config_.farDistance + 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GL3DScene::ApplyCameraView(float timeStep)
{
    if (GL3DCamera* camera = GetCamera()) {
        camera->ApplyView(timeStep);
        return;
    }
    // The camera list's head object is no camera: the view from the origin.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GL3DScene::DrawObject(GL3DObject& object, float timeStep, bool transparentPass, GL3DBatch* batch)
{
    const double d = object.levelByDistance
                         ? DistanceFromCamsq(object.position[0], object.position[2])
                         : 0.0;
    const int level = ChooseLevel(d, object.hasLevels, object.levelByDistance, transparentPass, levels_);
    const double yaw = currentCamera_ != nullptr ? currentCamera_->rotation[1] : 0.0;
    // A false answer from the object means that it was not batched and has to be drawn at once.
    if (batch != nullptr && object.AddToBatch(*batch, timeStep, level, yaw))
        return;
    if (level == kBillboardLevel)
        object.ShowBillboard(timeStep, yaw);
    else
        object.ShowObj(timeStep, level);
}

void GL3DScene::DrawLists(const GL3DDrawLists& lists, float opaqueTime, float transparentTime,
                          bool batched)
{
    // Objects lie all over memory and a frame reads a few lines of each:
    // those a few places on in the list are asked into the cache while this
    // one is drawn (the list's links were all just written, and are near).
    const auto after = [&lists](const GL3DObject* o) { return o == lists.opaque.tail ? nullptr : o->next; };
    // Starts three places on, so the first three objects are drawn without being asked for ahead
    // of time.
    const GL3DObject* ahead = lists.opaque.head;
    for (int i = 0; i < kDrawPrefetchAhead && ahead != nullptr; ++i)
        ahead = after(ahead);
    for (GL3DObject* o = lists.opaque.head; o != nullptr; o = o->next) {
        if (ahead != nullptr) {
            const auto* bytes = reinterpret_cast<const char*>(ahead);
            for (int line = 0; line < kDrawPrefetchLines; ++line)
                __builtin_prefetch(bytes + 64 * line);
            ahead = after(ahead);
        }
        DrawObject(*o, opaqueTime, false, batched ? &batch_ : nullptr);
        // The tail marks the end of the list, whatever its own next link holds.
        if (o == lists.opaque.tail)
            break;
    }
    // Batched opaque objects must be drawn before blending starts, so that transparent ones blend
    // over them and are hidden behind them.
    if (batched)
        batch_.Flush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    for (GL3DObject* o = lists.transparent.head; o != nullptr; o = o->next) {
        // No batch here: blending depends on the far to near order of the list.
        DrawObject(*o, transparentTime, true, nullptr);
        if (o == lists.transparent.tail)
            break;
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// The lists chain through links in the objects and last until the next collection, so they are
// used up within the same call.
void GL3DScene::Render()
{
    UpdateMidFrustum();
    const GL3DDrawLists lists = tree_->CollectVisible();
    UpdateTiming();
    ApplyCameraView(frameTime_);
    terrain_->Draw();
    DrawLists(lists, frameTime_, frameTime_, true);
}

// Leaves the clock alone, so the next Render still measures from the previous one. The camera and
// transparent objects get a step of 0, terrain is left out, and objects are drawn one by one
// instead of batched.
void GL3DScene::RenderForPicking()
{
    UpdateMidFrustum();
    const GL3DDrawLists lists = tree_->CollectVisible();
    ApplyCameraView(0);
    DrawLists(lists, frameTime_, 0, false);
}

// Null is allowed and turns SwapBuffers into a no-op.
void GL3DScene::SetWindow(PlatformWindow* window)
{
    window_ = window;
}

void GL3DScene::SwapBuffers()
{
    if (window_ != nullptr)
        PlatformSwapBuffers(*window_);
}
