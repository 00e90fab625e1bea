/*
 * Runs the 3D life view: it builds the scene, menus, fonts and map, places and moves the world's
 * creatures, draws each frame and answers clicks. World x and y become scene x and z, multiplied
 * by kWorldScale, with creatures at height 0. Objects made from templates pass through
 * InstantiateLifeObjectAt and FinishLifeObject, which gives each animal a walker record.
 * MoveObject often only logs a step there, so CatchUpMoves must run before positions are read, as
 * RenderFrame and Pick do. Initialise has to come before placing, drawing or clicking. The
 * selected slot ties picking, the following camera, the map and the information panel together.
 */
#include "life_engine.h"

#include "font_mgr.h"
#include "gl3d_camera.h"
#include "gl3d_complex_object.h"
#include "gl3d_light.h"
#include "gl3d_va_object.h"
#include "installed_models.h"
#include "life_animal.h"
#include "life_fountain.h"
#include "life_plant.h"
#include "message_box.h"
#include "overlay_layout.h"
#include "overlay_text.h"
#include "random.h"
#include "window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// Ends in a separator because file names are appended to it directly.
const char* const kModelFolder = ".\\ALifeScene\\";
const char* const kTitle = "ZOETROPICa";

// Stiffness of the swaying plants, as placed and as re-made after growing.
constexpr float kWeedStiffness = 4.0f;
constexpr float kTreeStiffness = 30.0f;
constexpr float kRemadeWeedStiffness = 4.5f;
constexpr float kRemadeTreeStiffness = 16.0f;
constexpr float kSunPlantStiffness = 8.0f;

// How stiffly a swaying plant of that kind and size sways, placed or
// remade; `own` is what a plant of kind 2 keeps.
float SwayingStiffness(int kind, int size, bool remade, float own)
{
    if (kind == kLifeWeed)
        return remade ? kRemadeWeedStiffness : kWeedStiffness;
    // The size here is the stored one, one less than the size class, so 0 means class 1.
    if (kind == kLifeBlock && size == 0) // a tree
        return remade ? kRemadeTreeStiffness : kTreeStiffness;
    // Handing back the caller's value means that RemakeChangesNothing always finds such a plant's
    // stiffness unchanged.
    return own;
}

// Level 0 must be named, as the constructor loads it; levels 1 and 2 are optional. The caller
// takes charge of the new template.
GL3DVAObjectTemplate* LoadPlainTemplate(const CataloguePart& part)
{
    auto* t = new GL3DVAObjectTemplate((kModelFolder + part.levels[0]).c_str());
    for (int level = 1; level < 3; ++level)
        if (!part.levels[level].empty())
            t->Load((kModelFolder + part.levels[level]).c_str(), level);
    // The triangle count goes to 0 together with the geometry, so that no count remains for a
    // level without data.
    if (part.dropLevel2) {
        t->geometry[2] = nullptr;
        t->triangleCount[2] = 0;
    }
    return t;
}

} // namespace

GL3DLifeEngine::GL3DLifeEngine()
{
    interfaces_[0] = std::make_unique<GL3DInterface>();
    interfaces_[1] = std::make_unique<GL3DInterface>();
    // -1 marks a catalogue slot whose template has not been loaded yet.
    templateSlots_.fill(-1);
}

GL3DLifeEngine::~GL3DLifeEngine()
{
    // The interfaces hold plain pointers to windows and menus that this object owns, so they are
    // destroyed while those still exist.
    interfaces_[0].reset();
    interfaces_[1].reset();
    // The objects go with the scene; the templates they were made from are
    // the view's and go with it.
    RemoveAllObjects();
}

void GL3DLifeEngine::LoadTemplates()
{
    // Must stay ahead of the loop, so that a broken installation is named before any model is
    // loaded.
    RequireInstalledModels(kModelFolder);
    for (int slot = 0; slot < kCatalogueSize; ++slot) {
        const CatalogueEntry entry = CatalogueEntryFor(slot);
        GL3DObjectTemplate* made = nullptr;
        if (entry.composite) {
            auto* composite = new GL3DComplexObjectTemplate(static_cast<int>(entry.parts.size()));
            for (const CataloguePart& part : entry.parts)
                composite->AddPart(LoadPlainTemplate(part));
            made = composite;
        } else {
            GL3DVAObjectTemplate* plain = LoadPlainTemplate(entry.parts[0]);
            if (entry.twoSided)
                plain->SetCullFaces(false);
            made = plain;
        }
        // The view keeps ownership while the scene is given a plain pointer. The number the scene
        // returns is stored by catalogue slot, which lets TemplateSlot translate between the two
        // numberings.
        templates_.emplace_back(made);
        templateSlots_[static_cast<size_t>(slot)] = AddTemplate(made);
    }
}

void GL3DLifeEngine::Initialise(PlatformWindow* window, int worldWidth, int worldHeight)
{
    // 1. Limits from the world's size; the sky's blue.
    limits_[0] = 0;
    // Entries 0 and 1 bound x, 4 and 5 bound z; Clamp and the ground both use them.
    limits_[1] = kWorldScale * worldWidth;
    limits_[4] = 0;
    limits_[5] = kWorldScale * worldHeight;
    clearColour_[0] = 0.4f;
    clearColour_[1] = 0.4f;
    clearColour_[2] = 0.75f;

    // 2. The camera.
    auto* camera = new GL3DCamera();
    camera->position[0] = 500;
    camera->position[1] = 250;
    camera->position[2] = 500;
    camera->rotation[0] = 20;
    camera->rotation[1] = 135;
    AddCamera(camera);
    SelectCamera(1);

    // 3. - 7.
    SetWindow(window);
    LoadTemplates();
    terrain_->SetGround(".\\sand1.bmp", limits_);
    auto* light = new GL3DLight();
    light->position[1] = 500;
    light->SetLightOn(true);
    AddLight(light);
    InitGL();
    const double squared = depthRange_ * depthRange_;
    // These are squared distances: a depth range of 1600 gives 80,000, 160,000 and 1,280,000,
    // which stand for about 283, 400 and 1131.
    levels_ = {squared / 32, squared / 16, squared / 2};

    // 8. The display mode's size.
    if (window != nullptr) {
        PlatformWindowSize(*window, viewportWidth_, viewportHeight_);
    } else {
        // Without a window the size comes from the current GL viewport.
        const GL2DViewport viewport = ReadViewport();
        viewportWidth_ = viewport.width;
        viewportHeight_ = viewport.height;
    }

    // 9. Fonts: the interface's and the title's.
    interfaceFontSize_ = std::max(1, static_cast<int>(viewportHeight_ * 0.02));
    interfaceFont_ = FontMgr::GetSingleton().AddFont("BankGothicMed.ttf", interfaceFontSize_);
    // Remembers the height the fonts were sized for, which the overlay's placement needs beside
    // the current height.
    displayHeight_ = viewportHeight_;
    titleFont_ = FontMgr::GetSingleton().AddFont("BankGothicMed.ttf",
                                                 std::max(1, static_cast<int>(viewportHeight_ * 0.055)));

    // 10. - 14.
    map_ = std::make_unique<MapView>(*this, static_cast<float>(kWorldScale * worldWidth),
                                     static_cast<float>(kWorldScale * worldHeight));
    const float mapSide = static_cast<float>(viewportWidth_ / 4 - 20);
    map_->SetSize(mapSide, mapSide);
    BuildInterfaces();
    // Has to come before plants are placed, because FinishLifeObject asks whether swaying is
    // available and copies the handles. A failure is no obstacle: the plants are then drawn still.
    grass_.Init();
    // Comes last because it places the map and the windows created above.
    WindowResized(viewportWidth_, viewportHeight_);
    glDisable(GL_LIGHTING);
}

void GL3DLifeEngine::BuildInterfaces()
{
    // Sizes are taken from the viewport the windows are placed against.
    glViewport(0, 0, viewportWidth_, viewportHeight_);
    const int w = viewportWidth_;
    const int h = viewportHeight_;

    mapWindow_ = std::make_unique<GL3DWindow>(0, 0, w / 4, w / 4, 0, "MapWindow.bmp");
    mapWindow_->Anchor(0, w / 4, w / 4, 0, kAnchorBottomRight, 0.5f);

    mainMenu_ = std::make_unique<GL3DMenu>(0, 0, interfaceFontSize_ + 10, 2 * w / 3, 0, "Menu.bmp", 5);
    mainMenu_->fontIndex = interfaceFont_;
    mainMenu_->Anchor(0, interfaceFontSize_ + 10, 2 * w / 3, 0, kAnchorBottomLeft, 0.5f);
    // Kept in a variable because its menu is built only further down and attached then.
    auto* fileButton = new GL3DButton(kClickFile, nullptr, "file");
    mainMenu_->AddItem(fileButton);
    mainMenu_->AddItem(new GL3DButton(kClickOption, nullptr, "option"));
    mainMenu_->AddItem(new GL3DButton(kClickHelp, nullptr, "help"));
    mainMenu_->AddItem(new GL3DButton(kClickWindow, nullptr, "   |   "));
    // Must remain the fifth entry: SetMapMode changes the caption of items[4].
    mainMenu_->AddItem(new GL3DButton(kClickMap, nullptr, "full screen map"));

    // The height leaves room for four entries one below the other: a font size of 21 gives 116.
    fileMenu_ = std::make_unique<GL3DMenu>(0, 0, 4 * interfaceFontSize_ + 32, 80, 0, "Menu.bmp", 4);
    fileMenu_->horizontal = false;
    fileMenu_->fontIndex = interfaceFont_;
    fileMenu_->AddItem(new GL3DButton(kClickNew, nullptr, "new"));
    fileMenu_->AddItem(new GL3DButton(kClickSave, nullptr, "save"));
    fileMenu_->AddItem(new GL3DButton(kClickLoad, nullptr, "load"));
    fileMenu_->AddItem(new GL3DButton(kClickExit, nullptr, "exit"));
    // The file menu is added to neither interface; it is reached through this button.
    fileButton->AttachMenu(fileMenu_.get());

    const int infoWidth = static_cast<int>(0.3 * w);
    infoWindow_ = std::make_unique<GL3DWindow>(0, 0, h / 3, infoWidth, 0, "MapWindow.bmp");
    infoWindow_->Anchor(0, h / 3, infoWidth, 0, kAnchorRightCentred, 0.7f);
    infoWindow_->SetClosedRect(kCloseRight);
    // Hidden until something is picked: at rest beyond the right edge, so
    // that it does not slide out empty at the start.
    infoWindow_->visible = false;
    infoWindow_->rect = infoWindow_->closedRect;

    const int titleWidth = static_cast<int>(1.2 * w);
    const int titleHeight = static_cast<int>(0.1 * h);
    titleBar_ = std::make_unique<GL3DWindow>(0, 0, titleHeight, titleWidth, 0, "TopOfWindow.bmp");
    titleBar_->Anchor(0, titleHeight, titleWidth, 0, kAnchorTopLeft, 0.5f);

    // Interface 0 serves the 3D view and interface 1 the full-screen map. Both share the main menu
    // and the title bar, which is why the engine owns these and the interfaces only point at them.
    GL3DInterface& view = *interfaces_[0];
    view.AddWindow(mapWindow_.get());
    view.AddMenu(mainMenu_.get());
    infoWindowIndex_ = view.AddWindow(infoWindow_.get());
    view.AddWindow(titleBar_.get());
    GL3DInterface& map = *interfaces_[1];
    map.AddMenu(mainMenu_.get());
    map.AddWindow(titleBar_.get());
}

// Returns the scene slot, or -1 when nothing was placed. Size classes count from 1, while objects
// store sizes from 0, hence the subtraction in the call below.
int GL3DLifeEngine::PlaceObject(int kind, int sizeClass, int x, int y)
{
    const double sx = kWorldScale * x;
    const double sz = kWorldScale * y;
    if (kind >= kLifeSunPlant && kind <= kLifeCorpse) {
        const int catalogue = TemplateForKind(kind, sizeClass);
        const int templateNumber = catalogue >= 0 ? TemplateSlot(catalogue) : -1;
        return InstantiateLifeObject(templateNumber, sx, 0, sz, IsAnimalKind(kind), kind, sizeClass - 1);
    }
    if (kind == kLifeEnergySource) {
        // A fountain has no template and bypasses FinishLifeObject, so it gets neither a walker
        // record nor a map colour here.
        auto* fountain = new GL3DLifeFountain();
        fountain->position[0] = sx;
        fountain->position[2] = sz;
        fountain->scene = this;
        const int slot = AddObject(fountain);
        // The scene did not take the fountain, so it is still ours to delete.
        if (slot == -1)
            delete fountain;
        return slot;
    }
    PlatformMessageBox("", "placing an unknown type of object");
    return -1;
}

int GL3DLifeEngine::FinishLifeObject(GL3DObject* object, int templateNumber, double x, double y,
                                     double z, int kind, int size, int slot, bool remade)
{
    // The position is set before the object joins the scene, so that it is filed at the right
    // place from the start.
    object->SetPosition(0, x);
    object->SetPosition(1, y);
    object->SetPosition(2, z);
    // The result is used without a test: only objects that are also GL3DLifeInfo may be passed in.
    auto* info = dynamic_cast<GL3DLifeInfo*>(object);
    info->size = size;
    info->SetMapColourFor(kind, size);
    info->templateNumber = templateNumber;

    if (auto* plant = dynamic_cast<GL3DLifePlant*>(object)) {
        const bool tree = kind == kLifeBlock && size == 0;
        // Weeds, plants of kind kLifePlant and blocks of size 0 sway; other blocks stay rigid, as
        // does everything when the vertex program is unavailable.
        if (grass_.Available() && (kind == kLifeWeed || kind == kLifePlant || tree))
            plant->StartSwaying(grass_.Handles(), SwayingStiffness(kind, size, remade, plant->stiffness));
    } else if (auto* animal = dynamic_cast<GL3DLifeAnimal*>(object)) {
        // Done here because each animal object passes this point exactly once.
        animal->PrepareAnimal();
    } else if (auto* sunPlant = dynamic_cast<GL3DLifeComplexPlant*>(object)) {
        // Both parts of a sun plant sway with one stiffness, so that they bend together. Part 1 is
        // also drawn without face culling, so its backs stay visible.
        if (grass_.Available()) {
            for (int i = 0; i < 2; ++i)
                if (GL3DLifePlant* part = sunPlant->Part(i))
                    part->StartSwaying(grass_.Handles(), kSunPlantStiffness);
            if (GL3DLifePlant* petals = sunPlant->Part(1))
                petals->cullFaces = false;
        }
    }
    // Slot -1 asks for a free slot. A replacement names its old slot, so numbers held elsewhere,
    // such as the selection, go on meaning the same creature.
    const int stored = slot == -1 ? AddObject(object) : AddObjectAt(object, slot);
    if (stored == -1) {
        delete object;
        return -1;
    }
    // Growing the list can move its records, so the reference is taken only afterwards, and no
    // Walker pointer may be held across this call.
    walkers_.resize(static_cast<size_t>(ObjectCapacity()));
    Walker& walker = walkers_[static_cast<size_t>(stored)];
    if (auto* animal = dynamic_cast<GL3DLifeAnimal*>(object)) {
        walker.animal = animal;
        // A slot that held an animal before keeps its log. Otherwise a returned log is used first,
        // and a new one is added only when none is free.
        if (walker.log == -1) {
            if (freeLogs_.empty()) {
                walker.log = static_cast<int>(walkerSteps_.size());
                walkerSteps_.emplace_back();
            } else {
                walker.log = freeLogs_.back();
                freeLogs_.pop_back();
            }
        }
        // Asked for only now because the box belongs to the stored object's place in the quadtree.
        // While the animal stays inside it, MoveObject can leave the tree alone.
        walker.box = tree_->SettledBox(stored);
        // Steps still waiting belonged to the slot's former animal and are dropped.
        walker.steps = 0;
    } else {
        // Anything but an animal needs no log, so one left by an animal in this slot is handed
        // back.
        ForgetWalker(stored);
    }
    return stored;
}

// The template's kind decides the class: a vertex array becomes a plant, a composite an animal or
// a sun plant according to isAnimal. Returns the slot, or -1 after a message.
int GL3DLifeEngine::InstantiateLifeObjectAt(int templateNumber, int slot, double x, double y,
                                            double z, bool isAnimal, int kind, int size)
{
    GL3DObjectTemplate* source = TemplateAt(templateNumber);
    if (source == nullptr) {
        PlatformMessageBox("", "Instantiate Object Error: Trying to add an object that doesn't Exist");
        return -1;
    }
    GL3DObject* object = nullptr;
    if (source->kind == GL3DObjectTemplate::kKindVertexArray) {
        object = new GL3DLifePlant();
        source->Instantiate(object);
    } else if (source->kind == GL3DObjectTemplate::kKindComplex) {
        auto& composite = static_cast<GL3DComplexObjectTemplate&>(*source);
        if (isAnimal) {
            object = new GL3DLifeAnimal(composite.GetPartCount());
            composite.Instantiate(object);
        } else {
            auto* sunPlant = new GL3DLifeComplexPlant(composite.GetPartCount());
            sunPlant->InstantiateSunPlant(composite);
            object = sunPlant;
        }
    } else {
        PlatformMessageBox("", "Currently Not Supported");
        return -1;
    }
    // A given slot means that an existing object is being replaced, which selects the stiffness of
    // remade plants.
    return FinishLifeObject(object, templateNumber, x, y, z, kind, size, slot, slot != -1);
}

int GL3DLifeEngine::InstantiateLifeObject(int templateNumber, double x, double y, double z,
                                          bool isAnimal, int kind, int size)
{
    return InstantiateLifeObjectAt(templateNumber, -1, x, y, z, isAnimal, kind, size);
}

// Null for slots outside the list and for slots without an animal, which a log of -1 marks. The
// pointer is good only until walkers_ is next resized.
GL3DLifeEngine::Walker* GL3DLifeEngine::WalkerAt(int slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= walkers_.size() || walkers_[static_cast<size_t>(slot)].log == -1)
        return nullptr;
    return &walkers_[static_cast<size_t>(slot)];
}

void GL3DLifeEngine::ForgetWalker(int slot)
{
    // Its waiting steps concern no one else.
    if (Walker* walker = WalkerAt(slot)) {
        walker->steps = 0;
        // Setting the log to -1 right after this makes a second call find no walker, so one log
        // cannot enter the free list twice. The listed flag stays as it is, because the slot may
        // still be in waitingWalkers_.
        freeLogs_.push_back(walker->log);
        walker->log = -1;
        walker->animal = nullptr;
    }
}

// Moves an object to a world position. An animal that stays inside its settled box only has the
// step logged; any other move goes through the scene.
void GL3DLifeEngine::MoveObject(int slot, float x, float y)
{
    const double sx = static_cast<double>(x) * kWorldScale;
    const double sz = static_cast<double>(y) * kWorldScale;
    Walker* walker = WalkerAt(slot);
    // Each walker remembers who moved after it. If animals move in the same order every round, the
    // next record and log can be fetched ahead of time; a wrong guess affects only speed.
    Walker* lastMover = lastMover_ != slot ? WalkerAt(lastMover_) : nullptr;
    if (walker != nullptr) {
        if (lastMover != nullptr)
            lastMover->nextMover = slot;
        lastMover_ = slot;
        if (walker->nextMover >= 0 && static_cast<size_t>(walker->nextMover) < walkers_.size())
            __builtin_prefetch(&walkers_[static_cast<size_t>(walker->nextMover)]);
        // The final argument asks for the memory with a write in mind, as the next mover will
        // store its step there.
        if (walker->nextMoversLog >= 0 && static_cast<size_t>(walker->nextMoversLog) < walkerSteps_.size())
            __builtin_prefetch(&walkerSteps_[static_cast<size_t>(walker->nextMoversLog)][walker->nextMoversStep], 1);
    }
    // Only the walker is read: the object stays untouched.
    if (walker != nullptr && walker->box.Contains(sx, sz)) {
        WalkSteps& steps = walkerSteps_[static_cast<size_t>(walker->log)];
        // Steps are kept in world units; Walk applies the scale when they are replayed.
        steps[walker->steps] = {x, y};
        // The flag keeps a slot from being listed twice before the next CatchUpMoves.
        if (!walker->listed) {
            walker->listed = true;
            waitingWalkers_.push_back(slot);
        }
        // A full log is replayed at once, so the next index always lies within it. The slot stays
        // listed, which is harmless: with no steps waiting, CatchUp only sets the count to 0
        // again.
        if (++walker->steps == kLoggedSteps)
            CatchUp(slot, *walker);
        // Noted after the possible replay above, so the remembered step is a valid index into the
        // log.
        if (lastMover != nullptr) {
            lastMover->nextMoversLog = walker->log;
            lastMover->nextMoversStep = walker->steps;
        }
        return;
    }
    // The waiting steps come first, or the legs and the position history would take this move out
    // of order.
    if (walker != nullptr)
        CatchUp(slot, *walker);
    SetObjectPosition(slot, sx, 0, sz);
    // The move may have put the animal elsewhere in the quadtree, so its old box no longer holds.
    if (walker != nullptr)
        walker->box = tree_->SettledBox(slot);
}

// Replays the logged steps, provided the slot still holds the animal that made them.
void GL3DLifeEngine::CatchUp(int slot, Walker& walker)
{
    // Each step would have left the quadtree as it was: only the object moves.
    if (walker.steps > 0 && walker.animal != nullptr && ObjectAt(slot) == walker.animal)
        walker.animal->Walk(walkerSteps_[static_cast<size_t>(walker.log)].data(), walker.steps, kWorldScale);
    // Cleared even when nothing was replayed, so that old steps cannot reach a later occupant of
    // the slot.
    walker.steps = 0;
}

// Brings all animals up to date. Call it before anything reads positions or draws the scene.
void GL3DLifeEngine::CatchUpMoves()
{
    for (const int slot : waitingWalkers_) {
        Walker& walker = walkers_[static_cast<size_t>(slot)];
        // An animal removed after being listed has no log any more; only its flag is left to
        // clear.
        if (walker.log != -1)
            CatchUp(slot, walker);
        walker.listed = false;
    }
    waitingWalkers_.clear();
}

// Gives an object the model of another size class by remaking it in its slot, unless the result
// would be the same.
void GL3DLifeEngine::ResizeObject(int slot, int sizeClass)
{
    // The replacement takes over the object's position, so the logged steps have to be applied
    // first.
    if (Walker* walker = WalkerAt(slot))
        CatchUp(slot, *walker);
    const GL3DObject* object = ObjectAt(slot);
    if (object == nullptr)
        return;
    const int kind = CategoryOfTemplate(object->templateId);
    if (kind == kLifeCorpse) {
        PlatformMessageBox("", "Modifying an unknown type of object");
        return;
    }
    const int catalogue = TemplateForKind(kind, sizeClass);
    const int templateNumber = catalogue >= 0 ? TemplateSlot(catalogue) : -1;
    if (!RemakeChangesNothing(*object, templateNumber, kind))
        ReplaceLifeObject(slot, templateNumber, IsAnimalKind(kind), kind, sizeClass - 1);
}

bool GL3DLifeEngine::RemakeChangesNothing(const GL3DObject& object, int templateNumber, int kind) const
{
    // An animal remade stands still, its legs at rest; a plant of the same
    // model is remade as it is once it sways as remade plants do.
    if (IsAnimalKind(kind) || object.templateId != templateNumber)
        return false;
    // A plant that does not use the shader has no stiffness to compare, so the matching template
    // is enough.
    const auto* plant = dynamic_cast<const GL3DLifePlant*>(&object);
    if (plant == nullptr || !plant->shaderOn)
        return true;
    // A weed placed with 4 differs from the remade 4.5 and is replaced; one already at 4.5 is left
    // alone.
    return plant->stiffness == SwayingStiffness(kind, plant->size, true, plant->stiffness);
}

bool GL3DLifeEngine::ReplaceLifeObject(int slot, int templateNumber, bool isAnimal, int kind, int size)
{
    double at[3];
    // Fetches the old object's position, which the new one is given along with the slot.
    if (!TakeForReplacement(slot, templateNumber, at))
        return false;
    InstantiateLifeObjectAt(templateNumber, slot, at[0], at[1], at[2], isAnimal, kind, size);
    return true;
}

void GL3DLifeEngine::RemoveLifeObject(int slot)
{
    // The walker goes before the object, so that no record is left pointing at a removed animal.
    ForgetWalker(slot);
    RemoveObject(slot);
}

void GL3DLifeEngine::SetMapMode(bool on)
{
    mapMode_ = on;
    map_->SetFullScreen(on);
    // The caption names the view that a click would switch to, not the one being shown.
    if (mainMenu_->itemCount >= 5)
        mainMenu_->items[4]->SetCaption(on ? "3D View" : "Full Screen Map");
}

void GL3DLifeEngine::SetStatistics(int32_t animals, int32_t plants, int32_t worldAge)
{
    statistics_[0] = animals;
    statistics_[1] = plants;
    statistics_[2] = worldAge;
}

bool GL3DLifeEngine::SetSelection(const LifeSelection* record)
{
    // A null record keeps the stored one and merely asks whether something is selected.
    if (record != nullptr)
        selection_ = *record;
    return selected_ != -1;
}

void GL3DLifeEngine::Clamp(GL3DCamera& camera) const
{
    // std::clamp requires that the lower bound not exceed the upper one. The min ensures this even
    // for a world of negative width. The height is not limited here.
    camera.position[0] = std::clamp(camera.position[0], std::min(limits_[0], limits_[1]), limits_[1]);
    camera.position[2] = std::clamp(camera.position[2], std::min(limits_[4], limits_[5]), limits_[5]);
}

void GL3DLifeEngine::CameraCommand(int code, int step)
{
    GL3DCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    switch (code) {
    case kCameraForward:
        // Moving by hand ends the following; otherwise FollowSelected would put the camera back at
        // the end of each frame. Turning and tilting leave the selection alone.
        selected_ = -1;
        camera->MoveForward(step * 10.0);
        Clamp(*camera);
        break;
    case kCameraTurnRight:
        camera->TurnRight(step);
        break;
    case kCameraBackward:
        selected_ = -1;
        camera->MoveBackward(step * 10.0);
        Clamp(*camera);
        break;
    case kCameraTurnLeft:
        camera->TurnLeft(step);
        break;
    case kCameraPitchUp:
        camera->rotation[0] += 1;
        break;
    case kCameraPitchDown:
        camera->rotation[0] -= 1;
        break;
    case kCameraCloser:
        // The height is tested before the move, so a step from just above 70 may end below it; the
        // next command then sets it to 70. The way out works alike with 3000.
        if (camera->position[1] <= 70)
            camera->position[1] = 70;
        else
            camera->MoveAlongView(step * 10.0);
        break;
    case kCameraFarther:
        if (camera->position[1] < 3000)
            camera->MoveAgainstView(step * 10.0);
        else
            camera->position[1] = 3000;
        break;
    default:
        break;
    }
}

// Keeps the camera behind the selected object along its own line of sight, leaving height and
// pitch as they are.
void GL3DLifeEngine::FollowSelected(int slot)
{
    if (slot == -1)
        return;
    const GL3DObject* object = ObjectAt(slot);
    // The creature is gone, so the selection ends, and the information panel closes with it.
    if (object == nullptr) {
        selected_ = -1;
        return;
    }
    GL3DCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    const double yaw = camera->rotation[1] * kDegreesToRadians;
    // The distance grows with the height: a camera at 250 stays 600 behind. With a yaw of 0 that
    // means 600 further along positive z.
    const double behind = 100 + 2 * camera->position[1];
    camera->position[0] = object->position[0] - std::sin(yaw) * behind;
    camera->position[2] = object->position[2] + std::cos(yaw) * behind;
}

void GL3DLifeEngine::Turn(double right, double down)
{
    GL3DCamera* camera = GetCamera();
    if (camera == nullptr)
        return;
    camera->TurnRight(right);
    // Only the pitch has limits; the yaw may turn freely.
    camera->rotation[0] = std::clamp(camera->rotation[0] + down, kLowestPitch, kHighestPitch);
}

// Lays everything out for a new window size. The map's centre is read from its window, so that
// window has to be placed first.
void GL3DLifeEngine::WindowResized(int width, int height)
{
    Reshape(width, height);
    mapWindow_->SetOpenRect(0, width / 4, width / 4, 0);
    // Interface 1 needs no call of its own, as its menu and title bar also belong to interface 0.
    interfaces_[0]->OnResize(width, height);
    // The title bar stays along the top and as wide as before relative to
    // the window; the panel stays against the right edge at its height.
    // Both keep their size in pixels, as the texts on them do.
    titleBar_->Anchor(0, titleBar_->rect.Height(), static_cast<int>(1.2 * width), 0, kAnchorTopLeft, 0.5f);
    GL3DWindow& panel = *infoWindow_;
    const GL2DViewport resized{0, 0, width, height};
    AnchorRect({0, panel.openRect.Height(), panel.openRect.Width(), 0}, kAnchorRightCentred, 0.7f, resized,
               panel.openRect);
    panel.closedRect = ClosedRect(panel.openRect, kCloseRight, resized);
    // A panel at rest is put straight into its new place; one still sliding keeps its present
    // position and is not made to jump.
    if (panel.arrived)
        panel.rect = panel.visible ? panel.openRect : panel.closedRect;
    const float side = static_cast<float>(width / 4 - 20);
    map_->SetSize(side, side);
    const GL2DRect& placed = mapWindow_->rect;
    // In a window 1920 wide with a map window of 480 by 480, the centre is at 1685, 250 and the
    // map's side is 460.
    map_->centreX = static_cast<float>(width - placed.Width() / 2 + 5);
    map_->centreY = static_cast<float>(placed.Height() / 2 + 10);
}

// The order matters: logged steps first, then the scene with its interface, the map on top, and
// texts last. In map mode the interface follows the map, which would otherwise cover it.
void GL3DLifeEngine::RenderFrame()
{
    CatchUpMoves();
    if (!mapMode_) {
        Render();
        interfaces_[0]->Draw(1.0f);
    }
    map_->followedSlot = selected_;
    map_->Draw();
    if (mapMode_) {
        interfaces_[1]->Draw(1.0f);
        map_->DrawLegend(interfaceFont_, interfaceFontSize_);
    }
    DrawOverlay();
    // Runs after the scene is drawn, so the camera's new place shows from the next frame on.
    FollowSelected(selected_);
    DrawInformationPanel();
}

void GL3DLifeEngine::DrawOverlay()
{
    FontMgr& fonts = FontMgr::GetSingleton();
    // The panels leave texturing in replace mode; text takes its colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1, 0, 0);
    const std::array<TextPlace, 3> at = StatisticsPlaces(viewportWidth_, viewportHeight_, displayHeight_);
    const std::string lines[3] = {"Animal Population: " + CountText(statistics_[0]),
                                  "Number of Plants : " + CountText(statistics_[1]),
                                  "Age of the World : " + AgeInDaysText(statistics_[2])};
    // Collects the furthest right edge of the statistics, including the unit below, so that the
    // title can be placed clear of them.
    float statisticsRight = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        fonts.Print(interfaceFont_, at[i].x, at[i].y, lines[i].c_str(), at[i].scale);
        statisticsRight =
            std::max(statisticsRight, at[i].x + fonts.TextWidth(interfaceFont_, lines[i].c_str(), at[i].scale));
    }
    const TextPlace& age = at[2];
    const float ageRight = age.x + fonts.TextWidth(interfaceFont_, lines[2].c_str(), age.scale);
    // The unit has its usual place at 27 per cent of the width, 270 in a window of 1000; the age's
    // right edge and a space's width are passed for ages that reach so far.
    const float daysX = UnitX(0.27f * static_cast<float>(viewportWidth_), ageRight,
                              fonts.TextWidth(interfaceFont_, " ", age.scale));
    fonts.Print(interfaceFont_, daysX, age.y, "Days", age.scale);
    statisticsRight = std::max(statisticsRight, daysX + fonts.TextWidth(interfaceFont_, "Days", age.scale));

    const TextPlace title = TitlePlace(viewportWidth_, viewportHeight_, displayHeight_, interfaceFontSize_,
                                       fonts.TextWidth(titleFont_, kTitle), statisticsRight);
    fonts.Print(titleFont_, title.x, title.y, kTitle, title.scale);
}

void GL3DLifeEngine::DrawNotice(const std::string& text)
{
    // White lines on a dark box with the glass's rim, across the upper
    // middle of the window, over the scene and the map alike.
    FontMgr& fonts = FontMgr::GetSingleton();
    constexpr float kScale = 1.2f;
    const float lineHeight = static_cast<float>(interfaceFontSize_) / 0.63f; // Print's, at any scale
    // One line more than there are line breaks, so even an empty text gets a box one line high.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float pad = static_cast<float>(interfaceFontSize_);
    const float width = fonts.TextWidth(interfaceFont_, text.c_str(), kScale) + 2 * pad;
    const float height = lineHeight * static_cast<float>(lines) + pad;
    // A text wider than the window starts at the left edge, so its beginning stays readable.
    const float left = std::max(0.0f, (static_cast<float>(viewportWidth_) - width) / 2);
    const float top = 0.7f * static_cast<float>(viewportHeight_);
    {
        // The block limits the state changes to the box and its rim; the text is printed after the
        // pass has ended.
        const GL2DPass pass(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.05f, 0.1f, 0.18f, 0.9f);
        glRectf(left, top - height, left + width, top);
        glColor3f(0.56f, 0.84f, 0.91f);
        glLineWidth(2);
        glBegin(GL_LINE_LOOP);
        glVertex2f(left, top - height);
        glVertex2f(left + width, top - height);
        glVertex2f(left + width, top);
        glVertex2f(left, top);
        glEnd();
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1, 1, 1);
    // Places the first line half a pad and one scaled font height below the top: 10 + 24 = 34 for
    // a font size of 20.
    fonts.Print(interfaceFont_, left + pad, top - pad / 2 - static_cast<float>(interfaceFontSize_) * kScale,
                text.c_str(), kScale);
}

void GL3DLifeEngine::DrawInformationPanel()
{
    GL3DWindow& panel = *infoWindow_;
    if (selected_ == -1) {
        // Asked on every frame without a selection, so the panel closes whichever way the
        // selection ended.
        panel.Show(false);
        return;
    }
    panel.Show(true);
    FontMgr& fonts = FontMgr::GetSingleton();
    // Taken from the panel's present rectangle, not its open one, so the text slides along with
    // it.
    const float left = static_cast<float>(panel.rect.left);
    const float top = static_cast<float>(panel.rect.top);
    // The name larger and in the glass's light cyan, the details below it
    // in white; the age's unit beside it, a space after the age where the
    // age is long.
    const std::vector<std::string> lines = PanelLines(selection_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextPlace at = PanelLinePlace(left, top, interfaceFontSize_, static_cast<int>(i));
        if (i == 0)
            glColor3f(0.6f, 0.9f, 1.0f);
        else
            glColor3f(0.92f, 0.95f, 1.0f);
        fonts.Print(interfaceFont_, at.x, at.y, lines[i].c_str(), at.scale);
        if (i == 1) {
            const float ageRight = at.x + fonts.TextWidth(interfaceFont_, lines[i].c_str(), at.scale);
            fonts.Print(interfaceFont_, UnitX(left + 230, ageRight, fonts.TextWidth(interfaceFont_, " ", at.scale)),
                        at.y, "Days", at.scale);
        }
    }
}

// Handles a click in window coordinates, with y counted from the top. The interface on show is
// asked first, then the map or the scene. Returns the menu's code, kClickPicked for a picked
// object, or the code found when nothing was picked.
int GL3DLifeEngine::Click(int x, int y)
{
    GL3DInterface& current = *interfaces_[mapMode_ ? 1 : 0];
    const int code = current.HitTest(x, viewportHeight_ - y);
    switch (code) {
    case kClickFile:
        // Unlike the cases below, this one does not hide the file menu.
        selected_ = -1;
        return code;
    case kClickNew:
    case kClickSave:
    case kClickLoad:
    case kClickExit:
    case kClickOption:
    case kClickHelp:
        // The entry's dialog comes next; the world is seen again after it.
        fileMenu_->Show(false);
        return code;
    case kClickMap:
        SetMapMode(!mapMode_);
        // A change of view drops the selection, so the camera does not go on following unseen.
        selected_ = -1;
        return code;
    default:
        break;
    }
    // A click anywhere else closes the file menu.
    fileMenu_->Show(false);
    if (mapMode_) {
        // Nothing of the 3D scene is drawn to be picked; a click on the map
        // puts the camera there, at its height, turned as it was.
        double sceneX = 0, sceneZ = 0;
        GL3DCamera* camera = GetCamera();
        // The map expects an offset from the window's centre with y upwards: in 800 by 600, a
        // click at 400, 300 becomes 0, 0. When ScenePoint reports no point, the camera stays where
        // it is.
        if (code == kClickNothing && camera != nullptr &&
            map_->Geometry().ScenePoint(static_cast<float>(x - viewportWidth_ / 2),
                                        static_cast<float>(viewportHeight_ - y - viewportHeight_ / 2), sceneX, sceneZ)) {
            selected_ = -1;
            camera->position[0] = sceneX;
            camera->position[2] = sceneZ;
        }
        return code;
    }
    // A click on nothing gives -1 and so clears the former selection.
    selected_ = Pick(x, y);
    return selected_ != -1 ? kClickPicked : code;
}

// The waiting steps are applied first, so that animals are picked where they now stand.
int GL3DLifeEngine::Pick(int x, int y)
{
    CatchUpMoves();
    // Creatures are small and their legs thin: the nearest object within a
    // few pixels of the cursor is picked, found with ever larger pick boxes
    // about it. The first box that holds an object decides; of the objects
    // in it, the nearest to the eye. Drawing moves the fountains' sprites
    // and the wind, which draw from the simulation's generator: the larger
    // boxes give its state back, so a click draws from it what one look
    // under the cursor drew, and the world goes on as it would have.
    int picked = PickInBox(x, y, kPickBoxSides[0]);
    for (size_t box = 1; box < std::size(kPickBoxSides) && picked == -1; ++box) {
        const uint32_t generator = RandomState();
        picked = PickInBox(x, y, kPickBoxSides[box]);
        SetRandomSeed(generator);
    }
    return picked;
}

// Draws the scene in GL selection mode through a square of the given side around the cursor, and
// returns the slot of the nearest object or -1.
int GL3DLifeEngine::PickInBox(int x, int y, int side)
{
    // Room for a record of every object that could lie under the cursor: a
    // dense patch of plants must not overflow the buffer and select nothing.
    const size_t words = 4 * (static_cast<size_t>(ObjectCapacity()) + 16);
    // Four words hold a record with one name, and 16 records are spare: a capacity of 1000 gives
    // 4064 words. The buffer must not be resized until selection mode ends.
    pickBuffer_.assign(words, 0);
    glSelectBuffer(static_cast<GLsizei>(words), pickBuffer_.data());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glRenderMode(GL_SELECT);
    // Has to follow the switch to selection mode, because GL ignores it in any other mode.
    glInitNames();
    glLoadIdentity();
    // The pick matrix goes before the perspective, so that it narrows the finished view. The
    // height is turned round because GL counts from the bottom.
    gluPickMatrix(x, viewportHeight_ - y, side, side, viewport);
    gluPerspective(config_.fieldOfView,
                   static_cast<double>(static_cast<float>(viewportWidth_) / static_cast<float>(viewportHeight_)),
                   config_.nearDistance, config_.farDistance);
    glMatrixMode(GL_MODELVIEW);
    RenderForPicking();
    // Leaving selection mode returns the number of records, or -1 if the buffer overflowed; the
    // test below covers both that and an empty result.
    const GLint hits = glRenderMode(GL_RENDER);
    lastPickHits_ = hits;
    glMatrixMode(GL_PROJECTION);
    // Gives back the projection saved above, which normal drawing still needs.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (hits <= 0)
        return -1;

    // Records: name count, minimum depth, maximum depth, the names. The
    // nearest named hit wins (the first of equal depths).
    int picked = -1;
    GLuint nearest = 0;
    size_t at = 0;
    // Records differ in length, so both the header and the names are checked against the buffer's
    // end before they are read.
    for (GLint record = 0; record < hits && at + 3 <= words; ++record) {
        const GLuint names = pickBuffer_[at];
        const GLuint depth = pickBuffer_[at + 1];
        // Hits without a name cannot be told apart and are passed over.
        if (names > 0 && at + 3 + names <= words && (picked == -1 || depth < nearest)) {
            // The last name on the stack is the innermost one: the record 1, 500, 600, 12 yields
            // slot 12 at depth 500, and the next record starts four words on.
            picked = static_cast<int>(pickBuffer_[at + 3 + names - 1]);
            nearest = depth;
        }
        at += 3 + names;
    }
    // A name that matches no object in the scene counts as nothing picked.
    return ObjectAt(picked) != nullptr ? picked : -1;
}
