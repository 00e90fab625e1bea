/*
 * Turns scene positions into map pixels and draws the scene's objects as coloured points, on the
 * round minimap or the full-screen map. Draw first moves the origin so that ObjectPoint's
 * coordinates, relative to the map's centre, fit either map; the dots, the world's edge and the
 * ring then share them. DrawDots brings the per-slot cache lifeInfos_ up to date, and
 * DrawFollowedRing indexes it, so the dots must come first. DrawLegend works apart from Draw but
 * places its box by the same geometry and takes species colours from the same census.
 */
#include "map_view.h"

#include "census_count.h"
#include "font_mgr.h"
#include "gl2d_object.h"
#include "gl3d_camera.h"
#include "gl3d_scene.h"
#include "life_fountain.h"
#include "life_info.h"
#include "model_catalogue.h"
#include "overlay_text.h"
#include "texture_mgr.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

// Measured from the map's lower left corner, unlike ObjectPoint. In a world of 1000 on a map of
// 400, the scene point (250, 250) gives (100, 300); taking off half the map's size gives (-100,
// 100), which is ObjectPoint's answer.
void MapGeometry::CameraPoint(double cx, double cz, float& mcx, float& mcz) const
{
    mcx = static_cast<float>(cx * mapWidth / worldWidth);
    mcz = static_cast<float>(mapHeight - cz * mapHeight / worldHeight);
}

void MapGeometry::ObjectPoint(double x, double z, float& px, float& py) const
{
    px = static_cast<float>((x / worldWidth - 0.5) * mapWidth);
    py = static_cast<float>((0.5 - z / worldHeight) * mapHeight);
}

// Points exactly on the edge count as inside. On false, x and z are left as they were. With the
// sizes 1000 and 400, px = -100 gives (-0.25 + 0.5) * 1000 = 250.
bool MapGeometry::ScenePoint(float px, float py, double& x, double& z) const
{
    if (std::fabs(px) > mapWidth / 2 || std::fabs(py) > mapHeight / 2)
        return false;
    x = (static_cast<double>(px) / mapWidth + 0.5) * worldWidth;
    z = (0.5 - static_cast<double>(py) / mapHeight) * worldHeight;
    return true;
}

bool ClipToCircle(const float a[2], const float b[2], const float c[2], float radius, float inside[4])
{
    // a + t (b - a) for t in [0, 1] where it lies within the circle.
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    // Putting a + t (b - a) into the circle's equation gives qa t² + qb t + qc = 0, whose roots
    // are where the line enters and leaves. From (-200, 0) to (200, 0) with radius 100 about the
    // origin, the roots are 0.25 and 0.75, so the part from x = -100 to x = 100 remains.
    const float fx = a[0] - c[0], fy = a[1] - c[1];
    const float qa = dx * dx + dy * dy;
    const float qb = 2 * (fx * dx + fy * dy);
    const float qc = fx * fx + fy * fy - radius * radius;
    const float discriminant = qb * qb - 4 * qa * qc;
    // qa is zero when both ends coincide, and would be divided by below. A discriminant of zero is
    // a line that just touches the circle, which counts as a miss.
    if (qa == 0 || discriminant <= 0)
        return false;
    const float root = std::sqrt(discriminant);
    // Clamping holds the result to the segment: one that lies wholly inside gives 0 and 1 and
    // comes back whole.
    const float t0 = std::max((-qb - root) / (2 * qa), 0.0f);
    const float t1 = std::min((-qb + root) / (2 * qa), 1.0f);
    // The line crosses the circle, but beyond one of the segment's ends.
    if (t0 >= t1)
        return false;
    inside[0] = a[0] + t0 * dx;
    inside[1] = a[1] + t0 * dy;
    inside[2] = a[0] + t1 * dx;
    inside[3] = a[1] + t1 * dy;
    return true;
}

float MapDotSize(int templateNumber, int infoSize, bool fullScreen)
{
    // Trees, rocks and the minimap's herbivores have fixed sizes; everything else grows with its
    // info size, so size 3 gives 4 pixels on the minimap and 8 on the full-screen map. On the
    // full-screen map herbivores leave the switch and follow that rule too.
    switch (templateNumber) {
    case kTreeTemplate:
        return fullScreen ? 10 : 5;
    case kFirstRockTemplate:
        return fullScreen ? 14 : 7;
    case kFirstRockTemplate + 1:
    case kFirstRockTemplate + 2:
        return fullScreen ? 20 : 10;
    case kHerbivoreTemplate:
        if (!fullScreen)
            return 15;
        break;
    default:
        break;
    }
    return static_cast<float>(fullScreen ? 2 * infoSize + 2 : infoSize + 1);
}

MapView::MapView(GL3DScene& view, float worldWidth, float worldHeight) : view_(view)
{
    geometry_.worldWidth = worldWidth;
    geometry_.worldHeight = worldHeight;
    background_ = TextureMgr::GetSingleton().LoadTexture("FullScreenMap.bmp", 201, GL_NEAREST,
                                                         GL_NEAREST, GL_CLAMP, false);
}

MapView::~MapView() = default;

void MapView::SetSize(float width, float height)
{
    geometry_.mapWidth = width;
    geometry_.mapHeight = height;
}

void MapView::SetFullScreen(bool on)
{
    // Acting on a change alone matters: a second call with true would otherwise save the
    // full-screen size over the minimap's.
    if (on && !fullScreen_) {
        savedWidth_ = geometry_.mapWidth;
        savedHeight_ = geometry_.mapHeight;
        const GL2DViewport viewport = ReadViewport();
        // With a viewport 1024 high at y = 0 the side is 824, which leaves 100 pixels above and
        // below the centred map.
        const float side = static_cast<float>(viewport.height - viewport.y - 200);
        SetSize(side, side);
    } else if (!on && fullScreen_) {
        SetSize(savedWidth_, savedHeight_);
    }
    fullScreen_ = on;
}

namespace {

constexpr int kPrefetchAhead = 8;
constexpr float kCameraColour[3] = {0, 0, 0.5f};
// Not a colour of any kind's dot, and seen on the glass and the paper alike.
constexpr float kFollowedColour[3] = {1, 0, 1};
constexpr float kWorldEdgeColour[3] = {0.56f, 0.84f, 0.91f};

// A circle's outline about (x, y).
void DrawRing(float x, float y, float radius)
{
    // Points 15 degrees apart; the line loop joins the last to the first.
    constexpr int kSegments = 24;
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < kSegments; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / kSegments;
        glVertex2d(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    glEnd();
}

void Prefetch(const MapView::KnownInfo& known)
{
    if (known.object == nullptr)
        return;
    // The object may have been destroyed since the last frame. Its address serves as a hint and is
    // not read through here, and a prefetch of an invalid address does not fault.
    const auto* object = reinterpret_cast<const char*>(known.object);
    __builtin_prefetch(object);      // its type
    __builtin_prefetch(object + 64); // its position
    __builtin_prefetch(known.info);
}

} // namespace

const GL3DLifeInfo* MapView::LifeInfo(KnownInfo& known, const GL3DObject& object)
{
    // The cross cast cost more than all the rest of a dot. The same object
    // of the same type has the same answer.
    const std::type_info* type = &typeid(object);
    if (known.object != &object || known.type != type)
        known = {&object, type, dynamic_cast<const GL3DLifeInfo*>(&object)};
    return known.info;
}

void MapView::DrawDots(float mcx, float mcz)
{
    const float radius = geometry_.mapWidth / 2;
    // The camera in ObjectPoint's coordinates, so that its distance to a dot can be taken
    // directly.
    const float cameraX = mcx - geometry_.mapWidth / 2;
    const float cameraY = mcz - geometry_.mapHeight / 2;
    // The groups stay and their vectors keep their memory for the next frame. A size that no
    // longer occurs therefore leaves an empty group, which the drawing loop skips.
    for (DotSize& group : bySize_)
        group.dots.clear();
    const int slots = view_.ObjectCapacity();
    // New entries start with a null object, which matches nothing and forces the first cast.
    // Entries of emptied slots stay stale until LifeInfo checks them against the slot's next
    // object.
    lifeInfos_.resize(static_cast<size_t>(slots));
    for (int slot = 0; slot < slots; ++slot) {
        // Objects lie all over memory: those a few slots on, as the last
        // frame saw them, are asked into the cache while this one is read.
        if (slot + kPrefetchAhead < slots)
            Prefetch(lifeInfos_[static_cast<size_t>(slot + kPrefetchAhead)]);
        const GL3DObject* object = view_.ObjectAt(slot);
        if (object == nullptr)
            continue;
        const GL3DLifeInfo* info = LifeInfo(lifeInfos_[static_cast<size_t>(slot)], *object);
        if (info == nullptr)
            continue;
        Dot dot{0, 0, {info->mapColour[0], info->mapColour[1], info->mapColour[2]}};
        // Plants, blocks and the rest keep their own colour; the species' colour replaces an
        // animal's alone, looked up by its scene slot.
        if (census_ != nullptr && IsAnimalKind(CategoryOfTemplate(info->templateNumber))) {
            const CensusCount::Colour& colour = census_->ColourOf(census_->SpeciesOfSlot(slot));
            std::copy(colour.begin(), colour.end(), dot.colour);
        }
        geometry_.ObjectPoint(object->position[0], object->position[2], dot.x, dot.y);
        // Turning the map about the camera does not change distances, so the circle can be tested
        // before the rotation. The test is on the dot's middle, so a dot near the rim may reach
        // over it by half its size.
        if (!fullScreen_ && std::hypot(dot.x - cameraX, dot.y - cameraY) >= radius)
            continue;
        const float size = MapDotSize(info->templateNumber, info->size, fullScreen_);
        // MapDotSize gives whole numbers, so comparing the floats for equality is exact.
        auto group = std::find_if(bySize_.begin(), bySize_.end(),
                                  [size](const DotSize& g) { return g.size == size; });
        if (group == bySize_.end()) {
            bySize_.push_back({size, {}});
            // Taken afresh, because push_back may have moved the groups and made the old iterator
            // invalid.
            group = bySize_.end() - 1;
        }
        group->dots.push_back(dot);
    }
    // One draw per dot size (a point's size cannot change within a draw),
    // the largest first, so that small dots stay visible on large ones.
    std::sort(bySize_.begin(), bySize_.end(),
              [](const DotSize& a, const DotSize& b) { return a.size > b.size; });
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // An array left enabled by other drawing would be read for each point through its old pointer.
    // The push above and the pop below give the other code its arrays back.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const DotSize& group : bySize_) {
        if (group.dots.empty())
            continue;
        glPointSize(group.size);
        // Position and colour are interleaved, and the stride steps from dot to dot. This needs x
        // and y to stay neighbouring floats in Dot, and the colour to stay three floats.
        glVertexPointer(2, GL_FLOAT, sizeof(Dot), &group.dots[0].x);
        glColorPointer(3, GL_FLOAT, sizeof(Dot), group.dots[0].colour);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(group.dots.size()));
    }
    glPopClientAttrib();
    // The camera, in dark blue.
    glPointSize(10);
    // Must be set here, as the current colour is undefined after drawing with a colour array.
    glColor3fv(kCameraColour);
    glBegin(GL_POINTS);
    glVertex2f(cameraX, cameraY);
    glEnd();
}

void MapView::Draw()
{
    const GL2DPass pass(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const GL2DViewport& viewport = pass.Viewport();
    glDisable(GL_TEXTURE_2D);

    // Without a camera these stay zero, which stands for the map's lower left corner with no turn.
    float mcx = 0, mcz = 0;
    double yaw = 0;
    if (const GL3DCamera* camera = view_.GetCamera()) {
        geometry_.CameraPoint(camera->position[0], camera->position[2], mcx, mcz);
        yaw = camera->rotation[1];
    }
    if (!fullScreen_) {
        // The calls act on a point in reverse order: the last one moves the camera's map point to
        // the origin, the rotation turns the map about it, and the first puts it at the minimap's
        // centre. With the camera at mcx = 100 on a map of 400, its dot at -100 is shifted by 200
        // - 100 to 0.
        glTranslatef(centreX, centreY, 0);
        glRotated(yaw, 0, 0, 1);
        glTranslatef(geometry_.mapWidth / 2 - mcx, geometry_.mapHeight / 2 - mcz, 0);
    } else {
        glEnable(GL_TEXTURE_2D);
        TextureMgr::GetSingleton().Bind(background_);
        glColor3f(1, 1, 1);
        const float w = static_cast<float>(viewport.width);
        const float h = static_cast<float>(viewport.height);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(w, 0);
        glTexCoord2f(1, 1);
        glVertex2f(w, h);
        glTexCoord2f(0, 1);
        glVertex2f(0, h);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.2f, 0.2f, 0.2f);
        glBegin(GL_LINE_LOOP);
        const float right = static_cast<float>(viewport.width - viewport.x - 100);
        // For the side of 824 this is 924, the upper edge of a map centred in a viewport 1024
        // high; the frame's lower edge at 100 meets the map's in the same way.
        const float top = geometry_.mapHeight + 100;
        glVertex2f(100, 100);
        glVertex2f(right, 100);
        glVertex2f(right, top);
        glVertex2f(100, top);
        glEnd();
        // From here the origin is the map's centre, as ObjectPoint expects. The background and the
        // frame are in window pixels and so have to be drawn before it.
        glTranslatef(static_cast<float>(viewport.width / 2), static_cast<float>(viewport.height / 2), 0);
    }
    DrawDots(mcx, mcz);
    if (!fullScreen_)
        DrawWorldEdge(mcx - geometry_.mapWidth / 2, mcz - geometry_.mapHeight / 2);
    DrawFollowedRing();
}

void MapView::DrawWorldEdge(float cameraX, float cameraY) const
{
    // The world's corners on the map, each side drawn where it lies within
    // the minimap's circle about the camera.
    const float halfWidth = geometry_.mapWidth / 2, halfHeight = geometry_.mapHeight / 2;
    const float corners[4][2] = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    const float camera[2] = {cameraX, cameraY};
    glLineWidth(2);
    glColor3fv(kWorldEdgeColour);
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        float inside[4];
        // The remainder leads the last side back to the first corner. A side outside the circle
        // adds no vertices, so the pairs that GL_LINES needs stay whole.
        if (ClipToCircle(corners[i], corners[(i + 1) % 4], camera, halfWidth, inside)) {
            glVertex2f(inside[0], inside[1]);
            glVertex2f(inside[2], inside[3]);
        }
    }
    glEnd();
}

void MapView::DrawFollowedRing()
{
    // Also keeps the index into lifeInfos_ in range, since DrawDots sized that to the same
    // capacity earlier in Draw.
    if (followedSlot < 0 || followedSlot >= view_.ObjectCapacity())
        return;
    const GL3DObject* object = view_.ObjectAt(followedSlot);
    if (object == nullptr)
        return;
    const GL3DLifeInfo* info = LifeInfo(lifeInfos_[static_cast<size_t>(followedSlot)], *object);
    if (info == nullptr)
        return;
    float x = 0, y = 0;
    geometry_.ObjectPoint(object->position[0], object->position[2], x, y);
    glLineWidth(2);
    glColor3fv(kFollowedColour);
    // The radius is half the dot plus 4, so the ring stays clear of it: 9 pixels for a tree's dot
    // of 10.
    DrawRing(x, y, MapDotSize(info->templateNumber, info->size, fullScreen_) / 2 + 4);
}

void MapView::DrawLegend(int fontIndex, int fontSize)
{
    struct Row {
        std::string label;
        std::vector<std::array<float, 3>> colours; // one dot each; none: the ring
    };
    // Asks a temporary info for the colour, so the legend needs no object of that kind in the
    // scene.
    const auto colourOf = [](int kind, int size) {
        GL3DLifeInfo info;
        info.SetMapColourFor(kind, size);
        return std::array<float, 3>{info.mapColour[0], info.mapColour[1], info.mapColour[2]};
    };
    std::vector<Row> rows;
    for (int kind : {kLifeSunPlant, kLifeWeed, kLifePlant})
        rows.push_back({KindName(kind), {colourOf(kind, 0)}});
    // With a census the rows follow its largest species, labelled with number and size, as in
    // "Species 12 (40)", and one row stands for the others. Without one the three animal kinds
    // take their place.
    if (census_ != nullptr) {
        for (const CensusSpecies& s : census_->Largest())
            rows.push_back({"Species " + std::to_string(s.species) + " (" + std::to_string(s.size) + ")",
                            {census_->ColourOf(s.species)}});
        rows.push_back({"Other species", {CensusCount::kOtherColour}});
    } else {
        for (int kind : {kLifeSpider, kLifeLadyBug, kLifeAnt})
            rows.push_back({KindName(kind), {colourOf(kind, 0)}});
    }
    rows.push_back({"Tree", {colourOf(kLifeBlock, 0)}});
    rows.push_back({"Rock", {colourOf(kLifeBlock, 1), colourOf(kLifeBlock, 2), colourOf(kLifeBlock, 3)}});
    rows.push_back({KindName(kLifeCorpse), {colourOf(kLifeCorpse, 0)}});
    const float* fountain = GL3DLifeFountain::kMapColour;
    rows.push_back({KindName(kLifeEnergySource), {{fountain[0], fountain[1], fountain[2]}}});
    rows.push_back({"Camera", {{kCameraColour[0], kCameraColour[1], kCameraColour[2]}}});
    rows.push_back({"Followed", {}});

    const GL2DPass pass(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const GL2DViewport& viewport = pass.Viewport();
    glDisable(GL_TEXTURE_2D);
    // In the margin right of the map, its top level with the map's; the
    // names smaller where the margin is narrow for them.
    FontMgr& fonts = FontMgr::GetSingleton();
    // The width of everything but the names: 8 + 42 + 16 = 66 pixels. Three swatches are reserved
    // in each row because the rocks' row shows three, which keeps the names in one column.
    constexpr float kPad = 8, kSwatch = 14, kSwatches = 3 * kSwatch, kFixed = kPad + kSwatches + 2 * kPad;
    float scale = 0.8f;
    float labelWidth = 0;
    for (const Row& row : rows)
        labelWidth = std::max(labelWidth, fonts.TextWidth(fontIndex, row.label.c_str(), scale));
    const float right = static_cast<float>(viewport.width) - 8;
    const float margin = right - (static_cast<float>(viewport.width / 2) + geometry_.mapWidth / 2 + 8);
    if (labelWidth > 0 && kFixed + labelWidth > margin) {
        // Shrinks the names to the margin, but to no less than half. In a viewport of 1280 with a
        // map 824 wide the margin is 212, leaving 146 for names; a widest name of 200 gives 0.73
        // and a scale of 0.584.
        const float fit = std::max(margin - kFixed, 0.5f * labelWidth) / labelWidth;
        scale *= fit;
        labelWidth *= fit;
    }
    // Worked out after the shrinking, so the rows and the box's height follow the final text size.
    const float rowHeight = 1.5f * scale * static_cast<float>(fontSize);
    const float width = kFixed + labelWidth;
    const float height = kPad + rowHeight * static_cast<float>(rows.size()) + kPad;
    const float left = right - width;
    const float top = static_cast<float>(viewport.height / 2) + geometry_.mapHeight / 2;
    const float bottom = top - height;
    glColor3f(0.93f, 0.89f, 0.78f);
    glRectf(left, bottom, right, top);
    glColor3f(0.2f, 0.2f, 0.2f);
    glLineWidth(1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
    glPointSize(10);
    glLineWidth(2);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float middle = top - kPad - rowHeight * (static_cast<float>(i) + 0.5f);
        const float first = left + kPad + kSwatch / 2;
        if (rows[i].colours.empty()) {
            glColor3fv(kFollowedColour);
            // Drawn before the glBegin below, because DrawRing has its own and the two cannot be
            // nested. The point loop then finds no colours for this row and adds nothing.
            DrawRing(first, middle, 7);
        }
        glBegin(GL_POINTS);
        for (size_t k = 0; k < rows[i].colours.size(); ++k) {
            glColor3fv(rows[i].colours[k].data());
            glVertex2f(first + kSwatch * static_cast<float>(k), middle);
        }
        glEnd();
    }
    // The panels leave texturing in replace mode; text takes its colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(0.1f, 0.1f, 0.1f);
    // A second pass, so that the text's colour and texture mode are set once, after all the
    // swatches. The same formula for the middle keeps each name level with its swatch.
    for (size_t i = 0; i < rows.size(); ++i) {
        const float middle = top - kPad - rowHeight * (static_cast<float>(i) + 0.5f);
        fonts.Print(fontIndex, left + kPad + kSwatches + kPad, middle - 0.35f * scale * static_cast<float>(fontSize),
                    rows[i].label.c_str(), scale);
    }
}
