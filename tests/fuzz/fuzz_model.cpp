// A ".3oc" model file's bytes through the engine's parser, in the common
// layout and in the placement variant: refused with a status, or a header and
// a geometry of exactly the triangles and texture layers it announces.
#include "fuzz_support.h"
#include "model_file.h"
#include "structure_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool withPlacement : {false, true}) {
        ByteSpan in(data, size);
        ModelFileHeader header;
        if (ParseModelHeader(in, withPlacement, header) != ModelStatus::Ok)
            continue;
        if (header.textures.size() > static_cast<size_t>(kMaxModelTextures))
            FuzzFailure("a model kept more texture records than a model names");
        std::unique_ptr<VA> va;
        double box[6];
        ResetModelBoundingBox(box);
        if (ReadModelGeometry(in, header, va, box) != ModelStatus::Ok) {
            if (va)
                FuzzFailure("a refused geometry was kept");
            continue;
        }
        const size_t triangles = static_cast<size_t>(header.triangleCount);
        if (va->positions.size() != 9 * triangles || va->normals.size() != 9 * triangles ||
            va->texCoordLayers.size() != header.textures.size())
            FuzzFailure("a geometry does not hold what its header announces");
    }
    return 0;
}
