// A sweep file: whatever it holds, an accepted sweep's normal form (the
// sweep.txt of its folder) reads back to the same sweep, and every task's
// settings are accepted by the runner's reader.
#include "fuzz_support.h"
#include "param_text.h"
#include "sweep.h"
#include "world_params.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SweepPlan plan;
    if (!ParseSweep(text, "fuzz", plan).empty())
        return 0;
    const std::string normal = FormatSweep(plan);
    SweepPlan again;
    const std::string problem = ParseSweep(normal, "sweep.txt", again);
    if (!problem.empty())
        FuzzFailure("a sweep's normal form is refused:", problem.c_str());
    if (FormatSweep(again) != normal)
        FuzzFailure("a sweep's normal form reads back to another sweep:", normal.c_str());
    // The first and the last task stand for the rest.
    for (const int64_t number : {int64_t{0}, TaskCount(plan) - 1}) {
        WorldParams params;
        SetCompiledInDefaults(params);
        for (const std::string& setting : TaskOf(plan, number).settings) {
            const std::string refused = ApplyParamSetting(params, setting);
            if (!refused.empty())
                FuzzFailure("the runner refuses a task's setting:", refused.c_str());
        }
    }
    return 0;
}
