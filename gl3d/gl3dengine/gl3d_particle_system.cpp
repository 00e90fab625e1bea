/*
 * Simulates a fixed pool of particles and draws them as one batch of additively blended quads. The
 * constructor loads the picture, compiles a sprite list and gives each particle its first random
 * speeds. ShowObj copies the four corners of each active particle into a vertex buffer, advances
 * that particle and then draws the buffer in one call, so motion is tied to drawing and not to
 * time. The scene pointer has to be set from outside before the sprites can turn to the camera.
 */
#include "gl3d_particle_system.h"

#include "gl3d_camera.h"
#include "random.h"
#include "texture_mgr.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// One draw of the view's generator, 0 .. 32767, modulo n.
float DrawMod(int n)
{
    // n must not be 0. An n above 32767 leaves the draw as it is, so DrawMod(50000) yields 0 to
    // 32767.
    return static_cast<float>(ViewRandomDraw() % n);
}

} // namespace

GL3DParticleSystem::GL3DParticleSystem(int count, const char* picturePath)
    : particles(static_cast<size_t>(std::max(count, 0))), particleCount(std::max(count, 0))
{
    std::fill(colour, colour + 3, 0.9f);
    for (int axis = 0; axis < 3; ++axis) {
        boundingBox[2 * axis] = -10;
        boundingBox[2 * axis + 1] = 10;
    }
    // Any value but 0 files the object among the transparent ones in the quadtree.
    alphaTexture = 1;
    visible = true;
    levelByDistance = true;
    // Relies on the base constructor having created the texture manager.
    textureHandles.assign(1, TextureMgr::GetSingleton().LoadTextureAuto(
                                 picturePath != nullptr ? picturePath : "particle.bmp", false,
                                 GL_LINEAR, GL_LINEAR, GL_CLAMP));

    spriteList = glGenLists(1);
    // The list keeps this size; ShowObj reads spriteHalfSize afresh for its quads.
    const float s = spriteHalfSize;
    glNewList(spriteList, GL_COMPILE);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1, 1);
    glVertex3f(s, s, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-s, s, 0);
    glTexCoord2f(1, 0);
    glVertex3f(s, -s, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-s, -s, 0);
    glEnd();
    glEndList();

    for (GL3DParticle& p : particles) {
        p.active = true;
        p.life = 1.0f;
        // Fade lies between 0.003 and 0.993, so a first life lasts from 2 to about 334 frames. The
        // order of the draws here and below fixes which random value goes where in a seeded run.
        p.fade = DrawMod(100) / 100.0f + 0.003f;
        std::fill(p.colour, p.colour + 3, 0.5f);
        p.speed[0] = (DrawMod(50000) - 25000.0f) * 50.0f;
        p.speed[1] = (DrawMod(50000) - 25000.0f) * 50.0f;
        p.speed[2] = (DrawMod(50000) - 100.0f) * 50.0f;
        p.gravity[1] = -25.0f;
    }
}

GL3DParticleSystem::~GL3DParticleSystem()
{
    if (spriteList != 0)
        glDeleteLists(spriteList, 1);
}

void GL3DParticleSystem::Advance(GL3DParticle& p) const
{
    // Moves with the speed from before gravity. With slowdown 2 the divisor is 1000, so a speed of
    // 5000 moves 5 units a frame; slowdown must not be 0.
    for (int axis = 0; axis < 3; ++axis)
        p.position[axis] += p.speed[axis] / (slowdown * 500.0f);
    for (int axis = 0; axis < 3; ++axis)
        p.speed[axis] += p.gravity[axis];
    p.life -= p.fade;
    // Reverses the vertical speed and keeps nine tenths of it: -100 becomes 90. The plane is y = 0
    // in the object's own space.
    if (p.position[1] < 0)
        p.speed[1] = p.speed[1] / 10.0f - p.speed[1];
    // Starts again at the origin, with a new life of roughly 10 to 1000 frames; gravity is kept.
    if (p.life < 0) {
        p.life = 1.0f;
        p.fade = DrawMod(100) / 1000.0f + 0.001f;
        std::fill(p.position, p.position + 3, 0.0f);
        p.speed[0] = DrawMod(1000) - 500.0f + baseSpeedX;
        p.speed[1] = DrawMod(10000) - 100.0f + baseSpeedY;
        p.speed[2] = DrawMod(1000) - 500.0f;
        p.colour[0] = 0.2f;
        p.colour[1] = 0.2f;
        p.colour[2] = 0.9f;
    }
}

int GL3DParticleSystem::ShowObj(float, int)
{
    // A hidden fountain stands still and takes no random draws.
    if (!visible)
        return 1;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    ApplyPlacement();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    TextureMgr::GetSingleton().Bind(textureHandles[0]);
    if (scene != nullptr)
        if (const GL3DCamera* camera = scene->GetCamera())
            glRotated(-camera->rotation[1], 0, 1, 0);
    // Every sprite in one draw: a software OpenGL pays dearly for a draw
    // call and a colour change per sprite. The quads are those of the
    // sprite list, each at its particle, coloured with its life as opacity.
    const float h = spriteHalfSize;
    // Each row holds the x sign, y sign, u and v. The corners run round the square as GL_QUADS
    // needs, unlike the zigzag of the strip.
    static const float kCorners[4][4] = {{1, 1, 1, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}};
    vertices_.clear();
    for (GL3DParticle& p : particles) {
        if (!p.active)
            continue;
        for (const float* c : kCorners)
            vertices_.push_back({{p.position[0] + c[0] * h, p.position[1] + c[1] * h, p.position[2]},
                                 {c[2], c[3]},
                                 {p.colour[0], p.colour[1], p.colour[2], p.life}});
        // After the copy, so a particle thrown again shows up in the next frame.
        Advance(p);
    }
    // Taking the address of element 0 below needs a buffer that is not empty.
    if (!vertices_.empty()) {
        // Drawing with a colour array leaves the current colour undefined, so it is saved here;
        // the client push brings back the array pointers and switches.
        glPushAttrib(GL_CURRENT_BIT);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(SpriteVertex), vertices_[0].position);
        glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), vertices_[0].texCoord);
        glColorPointer(4, GL_FLOAT, sizeof(SpriteVertex), vertices_[0].colour);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices_.size()));
        glPopClientAttrib();
        glPopAttrib();
    }
    glPopMatrix();
    // Sets fixed values, not the ones found on entry: callers get depth testing on and ordinary
    // alpha blending.
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return 1;
}

void GL3DParticleSystem::ShowBillboard(float frameTime, double)
{
    // Draws and advances the full fountain, so distance saves no work; the yaw passed in is not
    // used, as ShowObj asks the camera.
    ShowObj(frameTime, 0);
}
