#include "structure_mgr.h"

#include <algorithm>

VA::VA(int triangles, int layers)
    : positions(static_cast<size_t>(std::max(triangles, 0)) * 9),
      normals(static_cast<size_t>(std::max(triangles, 0)) * 9),
      texCoordLayers(static_cast<size_t>(std::max(layers, 0)),
                     std::vector<double>(static_cast<size_t>(std::max(triangles, 0)) * 6)),
      triangleCount(std::max(triangles, 0))
{
    type = kTypeVA;
}

StructureMgr::StructureMgr() : slots_(kCapacity, nullptr) {}

StructureMgr::~StructureMgr()
{
    DestroyAll();
}

bool StructureMgr::Exists(unsigned id) const
{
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
        delete static_cast<VA*>(s);
    }
}
