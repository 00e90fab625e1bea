#include "map_view.h"

#include "gl2d_object.h"
#include "gl3d_camera.h"
#include "gl3d_scene.h"
#include "life_info.h"
#include "model_catalogue.h"
#include "texture_mgr.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

float MapDotSize(int templateNumber, int infoSize, bool fullScreen)
{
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
    if (on && !fullScreen_) {
        savedWidth_ = geometry_.mapWidth;
        savedHeight_ = geometry_.mapHeight;
        const GL2DViewport viewport = ReadViewport();
        const float side = static_cast<float>(viewport.height - viewport.y - 200);
        SetSize(side, side);
    } else if (!on && fullScreen_) {
        SetSize(savedWidth_, savedHeight_);
    }
    fullScreen_ = on;
}

namespace {

constexpr int kPrefetchAhead = 8;

void Prefetch(const MapView::KnownInfo& known)
{
    if (known.object == nullptr)
        return;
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
    const float cameraX = mcx - geometry_.mapWidth / 2;
    const float cameraY = mcz - geometry_.mapHeight / 2;
    for (DotSize& group : bySize_)
        group.dots.clear();
    const int slots = view_.ObjectCapacity();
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
        geometry_.ObjectPoint(object->position[0], object->position[2], dot.x, dot.y);
        if (!fullScreen_ && std::hypot(dot.x - cameraX, dot.y - cameraY) >= radius)
            continue;
        const float size = MapDotSize(info->templateNumber, info->size, fullScreen_);
        auto group = std::find_if(bySize_.begin(), bySize_.end(),
                                  [size](const DotSize& g) { return g.size == size; });
        if (group == bySize_.end()) {
            bySize_.push_back({size, {}});
            group = bySize_.end() - 1;
        }
        group->dots.push_back(dot);
    }
    // One draw per dot size (a point's size cannot change within a draw),
    // the largest first, so that small dots stay visible on large ones.
    std::sort(bySize_.begin(), bySize_.end(),
              [](const DotSize& a, const DotSize& b) { return a.size > b.size; });
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const DotSize& group : bySize_) {
        if (group.dots.empty())
            continue;
        glPointSize(group.size);
        glVertexPointer(2, GL_FLOAT, sizeof(Dot), &group.dots[0].x);
        glColorPointer(3, GL_FLOAT, sizeof(Dot), group.dots[0].colour);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(group.dots.size()));
    }
    glPopClientAttrib();
    // The camera, in dark blue.
    glPointSize(10);
    glColor3f(0, 0, 0.5f);
    glBegin(GL_POINTS);
    glVertex2f(cameraX, cameraY);
    glEnd();
}

void MapView::Draw()
{
    const GL2DPass pass(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const GL2DViewport& viewport = pass.Viewport();
    glDisable(GL_TEXTURE_2D);

    float mcx = 0, mcz = 0;
    double yaw = 0;
    if (const GL3DCamera* camera = view_.GetCamera()) {
        geometry_.CameraPoint(camera->position[0], camera->position[2], mcx, mcz);
        yaw = camera->rotation[1];
    }
    if (!fullScreen_) {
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
        const float top = geometry_.mapHeight + 100;
        glVertex2f(100, 100);
        glVertex2f(right, 100);
        glVertex2f(right, top);
        glVertex2f(100, top);
        glEnd();
        glTranslatef(static_cast<float>(viewport.width / 2), static_cast<float>(viewport.height / 2), 0);
    }
    DrawDots(mcx, mcz);
}
