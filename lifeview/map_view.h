#pragma once
// The map of the world: a circular minimap of the camera's surroundings in
// the bottom-right corner of the 3D view, turned so that the view direction
// points up, or the whole world seen from above on the full-screen map. One
// dot per view object, in its map colour; the minimap draws the world's
// edge where it comes into its circle, and the followed object's dot has a
// ring on both maps.

#include <string>
#include <typeinfo>
#include <vector>

class CensusCount;
class GL3DObject;
class GL3DScene;
struct GL3DLifeInfo;

// Where things land on the map and how big their dots are; plain arithmetic.
struct MapGeometry {
    float worldWidth = 0;  // scene units along x
    float worldHeight = 0; // scene units along z
    float mapWidth = 400;  // pixels
    float mapHeight = 400;

    // The camera's map point (mcx, mcz): scene x to the right, z downward.
    void CameraPoint(double cx, double cz, float& mcx, float& mcz) const;
    // An object's point relative to the map's centre.
    void ObjectPoint(double x, double z, float& px, float& py) const;
    // The scene point (x, z) at a point relative to the map's centre (the
    // reverse of ObjectPoint); false when that lies off the world.
    bool ScenePoint(float px, float py, double& x, double& z) const;
};

// The part of the segment from a to b inside the circle about c of that
// radius: its two ends in `inside` (x, y, x, y), or false when none is.
bool ClipToCircle(const float a[2], const float b[2], const float c[2], float radius, float inside[4]);

// Dot size of an object by its template and info size.
float MapDotSize(int templateNumber, int infoSize, bool fullScreen);

class MapView {
public:
    // worldWidth and worldHeight in scene units (10 x the world's size).
    MapView(GL3DScene& view, float worldWidth, float worldHeight);
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    void SetSize(float width, float height);
    // On: the map becomes a square filling the viewport's height less 200,
    // the minimap's size kept; off: the minimap's size back.
    void SetFullScreen(bool on);
    // The map, with the world's edge on the minimap and a ring round the
    // followed object's dot.
    void Draw();
    // The full-screen map's key: each kind's dot colour and name (the
    // animals' species while coloured by species), the camera's mark and the
    // followed object's ring, in a box at the right.
    void DrawLegend(int fontIndex, int fontSize);
    // Animals' dots in the colours of their species at the census's last
    // count, the largest species' own and the others' grey (nullptr: in
    // their kinds' colours again). The census outlives the map's use of it.
    void ColourBySpecies(const CensusCount* census) { census_ = census; }
    bool ColouredBySpecies() const { return census_ != nullptr; }

    bool FullScreen() const { return fullScreen_; }
    const MapGeometry& Geometry() const { return geometry_; }

    float centreX = 0;
    float centreY = 0;
    int followedSlot = -1; // the scene slot whose dot gets the ring, or -1

    // A slot's object as the map last saw it, and its life information.
    struct KnownInfo {
        const GL3DObject* object = nullptr;
        const std::type_info* type = nullptr;
        const GL3DLifeInfo* info = nullptr;
    };

private:
    struct Dot {
        float x, y;
        float colour[3];
    };
    struct DotSize {
        float size;
        std::vector<Dot> dots;
    };
    static const GL3DLifeInfo* LifeInfo(KnownInfo& known, const GL3DObject& object);
    void DrawDots(float mcx, float mcz);
    void DrawWorldEdge(float cameraX, float cameraY) const;
    void DrawFollowedRing();

    GL3DScene& view_;
    MapGeometry geometry_;
    bool fullScreen_ = false;
    float savedWidth_ = 0;
    float savedHeight_ = 0;
    int background_ = 0;
    std::vector<DotSize> bySize_; // the dots of a frame, kept for the next
    std::vector<KnownInfo> lifeInfos_; // by slot
    const CensusCount* census_ = nullptr;
};
