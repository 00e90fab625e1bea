// A DDS file's bytes through the engine's reader: refused with a status, or
// the compressed levels the uploads will take, all from inside the file.
#include "dds_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsImage image;
    if (DecodeDds(data, size, image) != DdsStatus::Ok)
        return 0;
    const uint64_t needed =
        DdsDataSize(image.width, image.height, image.format, image.mipCount, image.cubeMap);
    if (image.data.size() != needed || needed > size - 128)
        FuzzFailure("a decoded DDS holds other bytes than its levels take");
    return 0;
}
