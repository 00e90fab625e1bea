// A BMP file's bytes through the engine's reader: refused with a status, or
// a picture of exactly width x height pixels.
#include "bmp_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BmpImage image;
    if (DecodeBmp(data, size, image) == BmpStatus::Ok) {
        if (image.width <= 0 || image.height <= 0 ||
            image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3)
            FuzzFailure("a decoded picture does not hold its pixels");
    } else if (!image.rgb.empty()) {
        FuzzFailure("a refused picture kept pixels");
    }
    return 0;
}
