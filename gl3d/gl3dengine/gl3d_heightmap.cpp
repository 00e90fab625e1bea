/*
 * Draws the ground either as one flat quad or as a wrapping grid of byte heights. SetGround and
 * SetGrid store what Draw later reads, and Draw takes the flat path whenever flat is set. The grid
 * path sends one triangle strip, asking the lookup methods for the height and normal of each
 * point.
 */
#include "gl3d_heightmap.h"

#include "extensions.h"
#include "texture_mgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

GL3DHeightMap::GL3DHeightMap()
{
    LoadExtension("GL_ARB_multitexture");
}

GL3DHeightMap::~GL3DHeightMap() = default;

int GL3DHeightMap::SetGround(const char* picturePath, const double* limits)
{
    // Only the pointer is kept, so later changes to the caller's limits show in the next Draw.
    bounds = limits;
    flat = true;
    if (TextureMgr::GetSingletonPtr() == nullptr)
        new TextureMgr();
    groundTexture = TextureMgr::GetSingleton().LoadTextureAuto(picturePath, false, GL_LINEAR,
                                                               GL_LINEAR, GL_REPEAT);
    return groundTexture;
}

void GL3DHeightMap::SetGrid(std::vector<uint8_t> gridHeights, std::vector<uint8_t> normals,
                            int gridSize, int texture)
{
    // The product is formed in size_t because it can exceed an int: 50000 points a side make
    // 2500000000.
    const size_t points = gridSize > 0 ? static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) : 0;
    // Arrays whose lengths do not fit the size are refused and the former grid stays. Index relies
    // on this check, as it does no bounds check of its own.
    if (points == 0 || gridHeights.size() != points || (!normals.empty() && normals.size() != 3 * points))
        return;
    heights = std::move(gridHeights);
    gridNormals = std::move(normals);
    size = gridSize;
    gridTexture = texture;
    gridReady = true;
}

size_t GL3DHeightMap::Index(int column, int row) const
{
    // The remainder of a negative number is negative in C++, hence the added size. With size 1024,
    // column -1 becomes 1023 and column 1024 becomes 0.
    const int c = ((column % size) + size) % size;
    const int r = ((row % size) + size) % size;
    return static_cast<size_t>(r) * static_cast<size_t>(size) + static_cast<size_t>(c);
}

int GL3DHeightMap::HeightAt(int column, int row) const
{
    return heights.empty() ? 0 : heights[Index(column, row)];
}

void GL3DHeightMap::NormalAt(int column, int row, int& x, int& y, int& z) const
{
    if (gridNormals.empty())
        return;
    const size_t at = Index(column, row) * 3;
    x = gridNormals[at];
    y = gridNormals[at + 1];
    z = gridNormals[at + 2];
}

void GL3DHeightMap::GridTexCoord(float x, float z) const
{
    // The picture repeats four times over the grid: x equal to size gives s = 4, and z equal to
    // size gives t = -4.
    const float s = x / static_cast<float>(size) * 4.0f;
    const float t = z / static_cast<float>(size) * -4.0f;
    ExtMultiTexCoord2f(GL_TEXTURE0_ARB, s, t);
    ExtMultiTexCoord2f(GL_TEXTURE1_ARB, s, t);
}

void GL3DHeightMap::Draw()
{
    if (flat) {
        if (bounds == nullptr)
            return;
        if (TextureMgr* textures = TextureMgr::GetSingletonPtr())
            textures->Bind(groundTexture);
        glBegin(GL_QUADS);
        glTexCoord2f(10, 10);
        glVertex3d(bounds[0], 0, bounds[4]);
        glTexCoord2f(10, -10);
        glVertex3d(bounds[0], 0, bounds[5]);
        glTexCoord2f(-10, -10);
        glVertex3d(bounds[1], 0, bounds[5]);
        glTexCoord2f(-10, 10);
        glVertex3d(bounds[1], 0, bounds[4]);
        glEnd();
        return;
    }
    if (heights.empty() || !gridReady)
        return;
    ExtActiveTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    if (TextureMgr* textures = TextureMgr::GetSingletonPtr())
        textures->Bind(gridTexture);
    // The normal and texture coordinates come before glVertex3i, since OpenGL attaches the values
    // current at that moment to the vertex.
    auto vertex = [this](int x, int z) {
        int nx = 0, ny = 0, nz = 0;
        NormalAt(x, z, nx, ny, nz);
        glNormal3i(nx, ny, nz);
        GridTexCoord(static_cast<float>(x), static_cast<float>(z));
        glVertex3i(x, HeightAt(x, z), z);
    };
    glBegin(GL_TRIANGLE_STRIP);
    bool upward = true;
    for (int x = 0; x <= size; x += step) {
        // Alternate columns run in opposite directions so that a single strip can cover the grid.
        // With step 16 and size 1024, the first column ends at (16, 1024), (0, 1024) and the
        // second starts at (16, 1024), (32, 1024); the triangles joining them have no area seen
        // from above.
        if (upward) {
            for (int z = 0; z <= size; z += step) {
                vertex(x + step, z);
                vertex(x, z);
            }
        } else {
            for (int z = size; z >= 0; z -= step) {
                vertex(x, z);
                vertex(x + step, z);
            }
        }
        upward = !upward;
    }
    glEnd();
    // Unit 0 is selected last, so it is the active one afterwards. Texturing is left off on both
    // units, and later textured drawing has to enable it.
    ExtActiveTexture(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    ExtActiveTexture(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
}
