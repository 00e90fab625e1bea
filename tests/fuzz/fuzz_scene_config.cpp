// A scene configuration file's bytes through the scene's reader: it reads to
// the end, and every value it gives is usable as read (reals finite, the
// object table's size within its bound).
#include "fuzz_support.h"
#include "scene_config.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        return true;
    }();
    (void)ready;
    WriteFuzzInput("Init.txt", data, size);
    SceneConfig config;
    if (!ReadSceneConfiguration("Init.txt", config))
        FuzzFailure("the configuration file does not open");
    const double reals[] = {config.fieldOfView, config.nearDistance, config.farDistance,
                            config.minNodeSize, config.limits[0], config.limits[1],
                            config.limits[2], config.limits[3], config.limits[4],
                            config.limits[5], config.clearColour[0], config.clearColour[3]};
    for (const double value : reals)
        if (!std::isfinite(value))
            FuzzFailure("a value read is not a finite number");
    if (config.objectCapacity < 0 || config.objectCapacity > kMaxConfiguredObjects)
        FuzzFailure("the object table's size is out of its bound");
    return 0;
}
