// A parameter text (--params FILE): whatever it holds, a text that is
// accepted sets a record that prints as a text which reads back to the
// same record.
#include "fuzz_support.h"
#include "param_text.h"
#include "world_params.h"

#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    WorldParams params;
    SetCompiledInDefaults(params);
    if (!ApplyParamsText(params, text, "fuzz").empty())
        return 0;
    const std::string printed = FormatParamsText(params);
    WorldParams back;
    SetCompiledInDefaults(back);
    const std::string problem = ApplyParamsText(back, printed, "printed");
    if (!problem.empty())
        FuzzFailure("a printed parameter text is refused:", problem.c_str());
    if (FormatParamsText(back) != printed)
        FuzzFailure("a printed parameter text reads back to other values:", printed.c_str());
    return 0;
}
