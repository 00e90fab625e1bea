// A statistics table (a run's stats.csv, as the plot tool reads it):
// whatever the file holds, the reader refuses it or gives rows of exactly
// the header's width.
#include "fuzz_support.h"
#include "plot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        return true;
    }();
    (void)ready;
    WriteFuzzInput("stats.csv", data, size);
    StatsTable table;
    if (!ReadStatsTable("stats.csv", table).empty())
        return 0;
    for (const std::vector<double>& row : table.rows)
        if (row.size() != table.columns.size())
            FuzzFailure("a statistics row does not fill the header's columns");
    return 0;
}
