/*
 * Keeps model geometry in slots by id and hands a VA to OpenGL as one vertex buffer. A VA from
 * CreateVA belongs to the caller until Register puts it in a slot; DestroyAll, which the
 * destructor also runs, frees what the slots hold.
 */
#include "structure_mgr.h"

#include "extensions.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

// Negative counts are taken as 0 before the cast to size_t, which would make them enormous.
VA::VA(int triangles, int layers)
    : positions(static_cast<size_t>(std::max(triangles, 0)) * 9),
      normals(static_cast<size_t>(std::max(triangles, 0)) * 9),
      texCoordLayers(static_cast<size_t>(std::max(layers, 0)),
                     std::vector<double>(static_cast<size_t>(std::max(triangles, 0)) * 6)),
      triangleCount(std::max(triangles, 0))
{
    type = kTypeVA;
}

VA::~VA()
{
    ExtDeleteBuffer(buffer_);
}

unsigned VA::DrawBuffer()
{
    // The flag is set before the attempt, so a failure is not tried again on each draw. Changes to
    // the vectors after the first call do not reach the buffer.
    if (bufferTried_)
        return buffer_;
    bufferTried_ = true;
    if (!LoadExtension("GL_ARB_vertex_buffer_object"))
        return 0;
    const size_t vertices = static_cast<size_t>(triangleCount) * 3;
    std::vector<float> data(vertices * 8, 0.0f);
    const std::vector<double>* uv = texCoordLayers.empty() ? nullptr : &texCoordLayers[0];
    for (size_t v = 0; v < vertices; ++v) {
        // Vertex 2 fills data[16] to data[23]: positions 6 to 8, normals 6 to 8 and coordinates 4
        // and 5.
        float* out = &data[v * 8];
        for (size_t k = 0; k < 3; ++k) {
            out[k] = static_cast<float>(positions[v * 3 + k]);
            out[3 + k] = static_cast<float>(normals[v * 3 + k]);
        }
        if (uv != nullptr) {
            out[6] = static_cast<float>((*uv)[v * 2]);
            out[7] = static_cast<float>((*uv)[v * 2 + 1]);
        }
    }
    buffer_ = ExtNewBuffer(GL_ARRAY_BUFFER_ARB, data.size() * sizeof(float), data.data());
    return buffer_;
}

StructureMgr::StructureMgr() : slots_(kCapacity, nullptr) {}

StructureMgr::~StructureMgr()
{
    DestroyAll();
}

bool StructureMgr::Exists(unsigned id) const
{
    // A negative id given to Get arrives here as a huge unsigned value and fails the range test.
    return id < kCapacity && slots_[id] != nullptr;
}

VA* StructureMgr::CreateVA(int triangles, int layers) const
{
    return new VA(triangles, layers);
}

bool StructureMgr::Register(int id, VA* structure)
{
    if (id < 0 || static_cast<unsigned>(id) >= kCapacity)
        return false;
    slots_[static_cast<size_t>(id)] = structure;
    return true;
}

STRUCTURE* StructureMgr::Get(int id, int type) const
{
    if (!Exists(static_cast<unsigned>(id)))
        return nullptr;
    STRUCTURE* s = slots_[static_cast<size_t>(id)];
    return s->type == type ? s : nullptr;
}

void StructureMgr::DestroyAll()
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        STRUCTURE* s = slots_[i];
        if (s == nullptr)
            continue;
        // Only vertex arrays are ever registered; clear every slot that names
        // this one so it is freed once.
        std::replace(slots_.begin() + static_cast<std::ptrdiff_t>(i), slots_.end(), s,
                     static_cast<STRUCTURE*>(nullptr));
        // STRUCTURE has no virtual destructor, so the delete must go through VA for the vectors
        // and the buffer to be released.
        delete static_cast<VA*>(s);
    }
}
