// A DDS file's bytes through the engine's reader: refused with a status, or
// the compressed levels the uploads will take, all from inside the file.
#include "dds_reader.h"
#include "fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsImage image;
    if (DecodeDds(data, size, image) != DdsStatus::Ok)
        return 0;
    uint64_t needed = 0;
    if (image.cubeMap) {
        needed = 6 * DxtLevelSize(image.width, image.height, image.format);
    } else {
        int w = image.width, h = image.height;
        for (int level = 0; level < std::max(image.mipCount, 1) && (w != 0 || h != 0); ++level) {
            needed += DxtLevelSize(w, h, image.format);
            w /= 2;
            h /= 2;
        }
    }
    if (image.data.size() != needed || needed > size - 128)
        FuzzFailure("a decoded DDS holds other bytes than its levels take");
    return 0;
}
