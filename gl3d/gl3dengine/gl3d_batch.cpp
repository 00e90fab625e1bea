/*
 * Collects the models and billboards of a frame as ready-placed triangles and draws them with few
 * OpenGL calls. AddModel and AddBillboard find the bucket for their texture, sidedness and
 * program, and Place compares the item with the one at the same position last frame; only a
 * differing item has its vertices computed again. Flush then uploads the changed span of each
 * bucket, draws the bucket and resets the counts, but keeps items and vertices for the next
 * comparison. Adding items in the same order each frame therefore saves the most work.
 */
#include "gl3d_batch.h"

#include "extensions.h"
#include "structure_mgr.h"
#include "texture_mgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Out-of-range values are clamped first, so the cast cannot wrap; 0.5 gives 127.5, rounded to 128.
uint8_t Channel(float value)
{
    const float clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

GL3DPlacement Identity()
{
    // Three rows of four: the last column moves, and a fourth row 0 0 0 1 is implied throughout.
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
}

GL3DPlacement Rotation(double degrees, int axis)
{
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    GL3DPlacement r = Identity();
    // The two other axes in cyclic order keep the turn right-handed: axis 1 gives i = 2 and j = 0,
    // so 90 degrees about y takes the z axis to the x axis.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

} // namespace

GL3DPlacement GL3DPlacement::Of(const double position[3], const double rotation[3])
{
    GL3DPlacement p = Identity();
    for (int k = 0; k < 3; ++k)
        p.m[k][3] = position[k];
    // Read from the right for a point: turned about z, then y, then x, and moved last.
    return p.Then(Rotation(rotation[0], 0)).Then(Rotation(rotation[1], 1)).Then(Rotation(rotation[2], 2));
}

GL3DPlacement GL3DPlacement::RotationY(double degrees)
{
    return Rotation(degrees, 1);
}

GL3DPlacement GL3DPlacement::Scale(double x, double y, double z)
{
    GL3DPlacement p = Identity();
    p.m[0][0] = x;
    p.m[1][1] = y;
    p.m[2][2] = z;
    return p;
}

GL3DPlacement GL3DPlacement::Then(const GL3DPlacement& inner) const
{
    GL3DPlacement out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The implied fourth row lets only the last column take this placement's own shift. A
            // move by 5 in x followed by Then(Scale(2, 2, 2)) takes x = 1 to 2 and then to 7, the
            // inner one acting first.
            double sum = c == 3 ? m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += m[r][k] * inner.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

void GL3DPlacement::Apply(const double in[3], float out[3]) const
{
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3]);
}

GL3DBatch::~GL3DBatch()
{
    for (const Bucket& b : buckets_)
        ExtDeleteBuffer(b.buffer);
}

// A linear search; a bucket keeps its place once made, so buckets are drawn in the order first
// asked for.
GL3DBatch::Bucket& GL3DBatch::BucketFor(int texture, bool twoSided, GL3DBatchProgram* program)
{
    for (Bucket& b : buckets_)
        if (b.texture == texture && b.twoSided == twoSided && b.program == program)
            return b;
    buckets_.push_back({texture, twoSided, program, {}, {}});
    return buckets_.back();
}

GL3DBatch::Vertex* GL3DBatch::Place(Bucket& bucket, const Item& item)
{
    // Both counts advance even when the item is unchanged, or the items after it would land in the
    // wrong place.
    const size_t at = bucket.filled;
    const size_t index = bucket.added++;
    bucket.filled += item.vertexCount;
    std::vector<Item>& items = bucket.items;
    if (index < items.size() && items[index] == item)
        return nullptr;
    // Another number of vertices moves every later item's place: none of
    // them can stand any more.
    if (index < items.size() && items[index].vertexCount != item.vertexCount)
        items.resize(index);
    if (index < items.size())
        items[index] = item;
    else
        items.push_back(item);
    if (bucket.vertices.size() < bucket.filled)
        bucket.vertices.resize(bucket.filled);
    // Equal ends mean nothing has changed yet. Later items only push the end out, so with
    // three-vertex items of which the first and third changed, the span is 0 to 9 and includes the
    // unchanged second.
    if (bucket.changedFrom == bucket.changedTo)
        bucket.changedFrom = at;
    bucket.changedTo = bucket.filled;
    // Valid only until a later Place makes the vector grow, so the caller fills it at once.
    return &bucket.vertices[at];
}

void GL3DBatch::AddModel(const VA& geometry, int triangleCount, const GL3DPlacement& placement,
                         int texture, const float colour[3], bool twoSided, GL3DBatchProgram* program,
                         float programValue)
{
    const size_t vertices =
        static_cast<size_t>(triangleCount < geometry.triangleCount ? triangleCount : geometry.triangleCount) * 3;
    if (vertices == 0)
        return;
    Bucket& bucket = BucketFor(texture, twoSided, program);
    // Textured surfaces are drawn in replace mode: the colour does not show.
    const Item item{&geometry,
                    vertices,
                    placement,
                    {texture != 0 ? uint8_t{255} : Channel(colour[0]),
                     texture != 0 ? uint8_t{255} : Channel(colour[1]),
                     texture != 0 ? uint8_t{255} : Channel(colour[2]), 255},
                    programValue};
    // A textured item was given white above, so another colour alone does not make it a different
    // item and its vertices stand.
    Vertex* out = Place(bucket, item);
    if (out == nullptr)
        return;
    const std::vector<double>* uv = geometry.texCoordLayers.empty() ? nullptr : &geometry.texCoordLayers[0];
    for (size_t v = 0; v < vertices; ++v, ++out) {
        const double* p = &geometry.positions[v * 3];
        placement.Apply(p, out->position);
        out->texCoord[0] = uv != nullptr ? static_cast<float>((*uv)[v * 2]) : 0.0f;
        out->texCoord[1] = uv != nullptr ? static_cast<float>((*uv)[v * 2 + 1]) : 0.0f;
        for (int k = 0; k < 4; ++k)
            out->colour[k] = item.colour[k];
        // The unplaced position and the program's value travel with the vertex; Flush passes the
        // four as texture coordinates of unit 1.
        out->own[0] = static_cast<float>(p[0]);
        out->own[1] = static_cast<float>(p[1]);
        out->own[2] = static_cast<float>(p[2]);
        out->own[3] = programValue;
    }
}

void GL3DBatch::AddBillboard(const GL3DPlacement& placement, int texture, const float colour[3])
{
    static const double kCorners[3][3] = {{0.5, 0, 0}, {0, 1, 0}, {-0.5, 0, 0}};
    static const float kTexCoords[3][2] = {{1, 0}, {0.5f, 1}, {0, 0}};
    Bucket& bucket = BucketFor(texture, true, nullptr);
    const Item item{nullptr,
                    3,
                    placement,
                    {texture != 0 ? uint8_t{255} : Channel(colour[0]),
                     texture != 0 ? uint8_t{255} : Channel(colour[1]),
                     texture != 0 ? uint8_t{255} : Channel(colour[2]), 255},
                    0};
    Vertex* out = Place(bucket, item);
    if (out == nullptr)
        return;
    // The reset clears own, which may still hold a model's numbers from an earlier frame.
    for (int v = 0; v < 3; ++v, ++out) {
        *out = Vertex{};
        placement.Apply(kCorners[v], out->position);
        out->texCoord[0] = kTexCoords[v][0];
        out->texCoord[1] = kTexCoords[v][1];
        for (int k = 0; k < 4; ++k)
            out->colour[k] = item.colour[k];
    }
}

bool GL3DBatch::Empty() const
{
    for (const Bucket& b : buckets_)
        if (b.filled != 0)
            return false;
    return true;
}

// Answers the base for the array pointers: 0 with the bucket's buffer bound, so that they are
// offsets into it, otherwise the address of the vertices in memory. Flush skips empty buckets, so
// that address is not mistaken for 0.
uintptr_t GL3DBatch::Upload(Bucket& b)
{
    // Without buffer objects the driver reads the vertices where they are.
    const uintptr_t inMemory = reinterpret_cast<uintptr_t>(b.vertices.data());
    if (!buffers_)
        return inMemory;
    if (b.bufferVertices < b.filled) {
        ExtDeleteBuffer(b.buffer);
        // Sized by the vector's capacity, so the buffer is replaced only when the filled part has
        // outgrown it. The new one has no contents yet, hence the whole range is marked as
        // changed.
        b.buffer = ExtNewBuffer(GL_ARRAY_BUFFER_ARB, b.vertices.capacity() * sizeof(Vertex), nullptr);
        b.bufferVertices = b.buffer != 0 ? b.vertices.capacity() : 0;
        b.changedFrom = 0;
        b.changedTo = b.filled;
    }
    if (b.buffer == 0 || !ExtBindBuffer(GL_ARRAY_BUFFER_ARB, b.buffer))
        return inMemory;
    if (b.changedFrom != b.changedTo &&
        !ExtBufferSubData(GL_ARRAY_BUFFER_ARB, b.changedFrom * sizeof(Vertex),
                          (b.changedTo - b.changedFrom) * sizeof(Vertex), &b.vertices[b.changedFrom])) {
        // A buffer that cannot be brought up to date is of no more use.
        ExtBindBuffer(GL_ARRAY_BUFFER_ARB, 0);
        ExtDeleteBuffer(b.buffer);
        b.buffer = 0;
        b.bufferVertices = 0;
        // No bucket tries buffers again after this; all are drawn from memory.
        buffers_ = false;
        return inMemory;
    }
    return 0;
}

// Where any triangle of a draw has to be clipped, Mesa's software drivers
// mark every vertex of the draw afresh each time they pass a few dozen on
// to the rasteriser, so that a long draw costs with the square of its
// length. Pieces of bounded length keep it linear; where the driver takes
// several in one call, they go in one.
void GL3DBatch::DrawInPieces(size_t vertices)
{
    pieceFirsts_.clear();
    pieceCounts_.clear();
    for (size_t first = 0; first < vertices; first += kPieceVertices) {
        pieceFirsts_.push_back(static_cast<int>(first));
        // The last piece takes the remainder. kPieceVertices has to be a multiple of three, or a
        // triangle would be split between pieces.
        pieceCounts_.push_back(static_cast<int>(std::min<size_t>(kPieceVertices, vertices - first)));
    }
    const auto pieces = static_cast<GLsizei>(pieceFirsts_.size());
    if (ExtMultiDrawArrays(GL_TRIANGLES, pieceFirsts_.data(), pieceCounts_.data(), pieces)) {
        ++lastDrawCalls_;
        return;
    }
    for (GLsizei i = 0; i < pieces; ++i)
        glDrawArrays(GL_TRIANGLES, pieceFirsts_[static_cast<size_t>(i)], pieceCounts_[static_cast<size_t>(i)]);
    lastDrawCalls_ += pieces;
}

void GL3DBatch::Flush()
{
    if (!extensionsLoaded_) {
        buffers_ = LoadExtension("GL_ARB_vertex_buffer_object");
        LoadExtension("GL_EXT_multi_draw_arrays");
        extensionsLoaded_ = true;
    }
    lastDrawCalls_ = 0;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    TextureMgr& textures = TextureMgr::GetSingleton();
    for (Bucket& b : buckets_) {
        // What the last frame had beyond this one's items is gone.
        b.items.resize(b.added);
        if (b.filled == 0)
            continue;
        const uintptr_t base = Upload(b);
        const auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, position)));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), at(offsetof(Vertex, colour)));
        if (b.texture != 0) {
            glEnable(GL_TEXTURE_2D);
            textures.Bind(b.texture);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, texCoord)));
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        if (b.program != nullptr) {
            ExtClientActiveTexture(GL_TEXTURE1_ARB);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(4, GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, own)));
            ExtClientActiveTexture(GL_TEXTURE0_ARB);
            b.program->Begin();
        }
        if (b.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        DrawInPieces(b.filled);
        if (b.program != nullptr) {
            b.program->End();
            // Left enabled, unit 1's array would also be read for buckets without a program.
            ExtClientActiveTexture(GL_TEXTURE1_ARB);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            ExtClientActiveTexture(GL_TEXTURE0_ARB);
        }
        if (base == 0)
            ExtBindBuffer(GL_ARRAY_BUFFER_ARB, 0);
        // Only the counts restart; Place needs the items and vertices as they are next frame.
        b.filled = 0;
        b.added = 0;
        b.changedFrom = b.changedTo = 0;
    }
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
