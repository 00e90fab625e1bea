#pragma once
// Geometry of the loaded models, each kept once under its structure id (0..199)
// so that every template and object naming the id shares one copy. Destroying
// the manager frees all of it.

#include "singleton.h"

#include <cstdint>
#include <vector>

struct STRUCTURE {
    static constexpr int kTypeVA = 1;

    int32_t reserved = 0;
    int32_t type = 0;
    int32_t reserved2 = 0;
};

// A triangle list: positions and normals (9 values per triangle) and T layers
// of texture coordinates (6 values per triangle).
struct VA : STRUCTURE {
    VA(int triangles, int layers);
    virtual ~VA();
    VA(const VA&) = delete;
    VA& operator=(const VA&) = delete;

    // The geometry in an OpenGL buffer for drawing, made on first use where
    // buffer objects exist: per vertex the position, the normal and the
    // first texture coordinates (zeros without any) as floats, 32 bytes.
    // Drawing from it spares the driver copying and converting the doubles
    // on every draw. 0 until made, or where it cannot be.
    unsigned DrawBuffer();
    static constexpr int kDrawStride = 32;

    std::vector<double> positions;
    std::vector<double> normals;
    std::vector<std::vector<double>> texCoordLayers;
    int triangleCount = 0;

private:
    unsigned buffer_ = 0;
    bool bufferTried_ = false;
};

class StructureMgr : public Singleton<StructureMgr> {
public:
    static constexpr unsigned kCapacity = 200;

    StructureMgr();
    ~StructureMgr() override;

    bool Exists(unsigned id) const;
    VA* CreateVA(int triangles, int layers) const;
    // Stores the structure in slot id (nullptr empties it). An id outside
    // 0..199 stores nothing and answers false.
    bool Register(int id, VA* structure);
    // The structure of slot id when it has that type, else nullptr (also for
    // ids outside 0..199).
    STRUCTURE* Get(int id, int type) const;
    // Frees every structure once, even one registered under several ids.
    void DestroyAll();

private:
    std::vector<STRUCTURE*> slots_;
};
