#pragma once
// The 3D presentation of the simulation: a scene that knows the kinds of
// things the ecosystem holds and which model shows each of them. The world
// geometry (through the view seam's adapter, LifeWorldView) mirrors every
// element into it; the program asks it for frames and passes it the user's
// clicks and camera keys. A world point (x, y) in world units is the scene
// point (10 x, 0, 10 y).
//
// It knows nothing of the simulation itself: kinds and size classes are
// numbers here.

#include "gl3d_interface.h"
#include "gl3d_scene.h"
#include "grass_shader.h"
#include "map_view.h"
#include "model_catalogue.h"
#include "view_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GL3DCamera;
class GL3DLifeAnimal;
class GL3DObjectTemplate;
struct PlatformWindow;

// Facts about the selected creature for the information panel.
struct LifeSelection {
    float age = -1.0f;
    float energy = -1.0f;
    int32_t generation = -1;
    int32_t size = 0;
    int32_t kind = kLifeBlock;
};

class GL3DLifeEngine : public GL3DScene {
public:
    static constexpr double kWorldScale = 10.0; // scene units per world unit
    static constexpr int kFountainParticles = 600;

    GL3DLifeEngine();
    ~GL3DLifeEngine() override;

    // Camera, limits, templates, ground, light, fonts, map, interface and the
    // grass program for a world of that size; the window's size is the
    // display mode's (without a window, the current viewport's).
    void Initialise(PlatformWindow* window, int worldWidth, int worldHeight);

    // The scene slot of a new object for an element, or -1.
    int PlaceObject(int kind, int sizeClass, int x, int y);
    // An animal moves every round but is drawn far less often (never while
    // the full-screen map is up). A step that leaves its quadtree filing as
    // it is waits in the animal's log, a few bytes, and the steps are carried
    // out in order, as they would have been one by one, when the animal is
    // drawn or picked, resized, its log is full, or before a step that files
    // it elsewhere (which is carried out at once, in its turn among all).
    void MoveObject(int slot, float x, float y);
    // Carries out every waiting step: for whoever reads the objects' places
    // without drawing a frame.
    void CatchUpMoves();
    // Plants are asked to resize at every stage of their growth, mostly to
    // the size they have: an object that would be remade as it is stays.
    void ResizeObject(int slot, int sizeClass);
    void RemoveLifeObject(int slot);
    int InstantiateLifeObject(int templateNumber, double x, double y, double z, bool isAnimal,
                              int kind, int size);
    int InstantiateLifeObjectAt(int templateNumber, int slot, double x, double y, double z,
                                bool isAnimal, int kind, int size);
    bool ReplaceLifeObject(int slot, int templateNumber, bool isAnimal, int kind, int size);

    void RenderFrame();
    // Over the frame just rendered: a notice, its lines apart at line feeds.
    void DrawNotice(const std::string& text);
    void SetMapMode(bool on);
    void SetStatistics(int32_t animals, int32_t plants, int32_t worldAge);
    void CameraCommand(int code, int step);
    // Turns the camera by that many degrees to the right and down (its
    // pitch kept between looking ahead and looking straight down).
    void Turn(double right, double down);
    static constexpr double kLowestPitch = 0;
    static constexpr double kHighestPitch = 90;
    void FollowSelected(int slot);
    void WindowResized(int width, int height);

    // What the click at (x, y) (window pixels, y downward) means (ViewClick).
    // On the full-screen map, a click on the map picks nothing: the camera
    // goes to that place, keeping its height and angles.
    int Click(int x, int y);
    // The scene slot of the object nearest to (x, y) within kPickReach
    // pixels (of equally near ones, the nearest to the eye), or -1.
    int Pick(int x, int y);
    static constexpr int kPickReach = 8;
    // The nearest (to the eye) named object in the side x side pixel box
    // about (x, y), or -1: one look of Pick's.
    int PickInBox(int x, int y, int side);
    // Hit records of the last pick box tried (named or not).
    int LastPickHits() const { return lastPickHits_; }
    // Copies the record when one is given; whether an object is selected.
    bool SetSelection(const LifeSelection* record);
    int GetSelected() const { return selected_; }
    // Selects the object of that slot, as a click on it would (the camera
    // follows it).
    void Select(int slot) { selected_ = slot; }

    int TemplateSlot(int catalogueSlot) const { return templateSlots_[static_cast<size_t>(catalogueSlot)]; }
    bool MapMode() const { return mapMode_; }
    MapView& Map() { return *map_; }
    GL3DInterface& Interface(int i) { return *interfaces_[static_cast<size_t>(i)]; }
    GL3DWindow& InfoWindow() { return *infoWindow_; }
    GL3DWindow& MapWindow() { return *mapWindow_; }
    GL3DWindow& TitleBar() { return *titleBar_; }
    GL3DMenu& MainMenu() { return *mainMenu_; }
    GL3DMenu& FileMenu() { return *fileMenu_; }
    const LifeSelection& Selection() const { return selection_; }
    int InterfaceFont() const { return interfaceFont_; }
    int InterfaceFontSize() const { return interfaceFontSize_; }
    const GrassShader& Grass() const { return grass_; }
    const int32_t* Statistics() const { return statistics_; }

private:
    void LoadTemplates();
    void BuildInterfaces();
    void DrawOverlay();
    void DrawInformationPanel();
    // The kind-dependent finishing of a freshly instantiated object, and its
    // storing at that slot (-1: the next free one).
    int FinishLifeObject(GL3DObject* object, int templateNumber, double x, double y, double z,
                         int kind, int size, int slot, bool remade);
    // Whether remaking the object from that template would make it again
    // as it is.
    bool RemakeChangesNothing(const GL3DObject& object, int templateNumber, int kind) const;
    void Clamp(GL3DCamera& camera) const;
    // The boxes Pick tries, smallest first: the cursor's own pixels, then
    // rings of a few pixels out to kPickReach.
    static constexpr int kPickBoxSides[] = {2, 6, 10, 2 * kPickReach};

    // Each animal's walk, kept by slot in small records (a few thousand are
    // read at every step): where its steps leave its quadtree filing as it
    // is (the tree's answer after its last filing) and how many steps its
    // object has still to take; the steps themselves apart (written).
    static constexpr int kLoggedSteps = 120;
    using WalkStep = std::array<float, 2>; // world x, y as MoveObject had them
    struct alignas(64) Walker {
        GL3DSettledBox box;
        GL3DLifeAnimal* animal = nullptr; // what the slot held when the walker began
        // The animals step in the same order round after round: the slot
        // that stepped after this one last time and where its next step
        // goes, both asked into the cache while the simulation works on
        // this one.
        int nextMover = -1;
        int nextMoversLog = -1;
        int log = -1; // its steps in walkerSteps_; -1: the slot holds no animal
        uint8_t nextMoversStep = 0;
        uint8_t steps = 0;
        bool listed = false; // in waitingWalkers_
    };
    using WalkSteps = std::array<WalkStep, kLoggedSteps>;
    // The slot's walker, or nullptr.
    Walker* WalkerAt(int slot);
    void ForgetWalker(int slot);
    void CatchUp(int slot, Walker& walker);
    std::vector<Walker> walkers_; // by slot
    std::vector<WalkSteps> walkerSteps_;
    std::vector<int> freeLogs_;
    std::vector<int> waitingWalkers_; // slots that logged a step since the last catching up
    int lastMover_ = -1;

    std::array<std::unique_ptr<GL3DInterface>, 2> interfaces_;
    LifeSelection selection_;
    int32_t statistics_[3] = {-1, -1, -1};
    int infoWindowIndex_ = -1;
    int selected_ = -1;
    std::array<int, kCatalogueSize> templateSlots_{};
    int interfaceFont_ = -1;
    int titleFont_ = -1;
    int interfaceFontSize_ = 0;
    int displayHeight_ = 0; // the height the fonts were made for
    bool mapMode_ = false;
    std::unique_ptr<MapView> map_;
    GrassShader grass_;

    // What the view made and owns: templates, windows and menus (a menu
    // owns its buttons).
    std::vector<std::unique_ptr<GL3DObjectTemplate>> templates_;
    std::unique_ptr<GL3DWindow> mapWindow_;
    std::unique_ptr<GL3DWindow> infoWindow_;
    std::unique_ptr<GL3DWindow> titleBar_;
    std::unique_ptr<GL3DMenu> mainMenu_;
    std::unique_ptr<GL3DMenu> fileMenu_;
    std::vector<unsigned> pickBuffer_;
    int lastPickHits_ = 0;
};
