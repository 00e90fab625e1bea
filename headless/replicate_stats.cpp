/*
 * Condenses a list of values to their mean, sample standard deviation and confidence half-width.
 * SpreadOf passes over the values twice, for the mean and then for the squared deviations, and
 * multiplies the standard error by the factor StudentT975 gives for one degree of freedom fewer
 * than there are values.
 */
#include "replicate_stats.h"

#include <array>
#include <cmath>

double StudentT975(int64_t df)
{
    // Exact to the digits shown up to 30 degrees of freedom; beyond, the
    // Cornish-Fisher expansion around the normal quantile is within 1e-6.
    static constexpr std::array<double, 30> kTable = {
        12.7062047, 4.30265273, 3.18244631, 2.77644511, 2.57058184, 2.44691185, 2.36462425,
        2.30600414, 2.26215716, 2.22813885, 2.20098516, 2.17881283, 2.16036866, 2.14478669,
        2.13144955, 2.11990530, 2.10981558, 2.10092204, 2.09302405, 2.08596345, 2.07961384,
        2.07387307, 2.06865761, 2.06389856, 2.05953855, 2.05552944, 2.05183052, 2.04840714,
        2.04522964, 2.04227246};
    // Entry df - 1 belongs to df, so 4 gives 2.77644511; anything below 1 is read as 1 to keep the
    // index in range.
    if (df <= static_cast<int64_t>(kTable.size()))
        return kTable[static_cast<size_t>(df < 1 ? 1 : df) - 1];
    const double z = 1.959963984540054;
    const double v = static_cast<double>(df);
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v) +
           (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * v * v * v * v);
}

Spread SpreadOf(const std::vector<double>& values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    for (const double value : values)
        spread.mean += value;
    spread.mean /= static_cast<double>(values.size());
    if (values.size() < 2)
        return spread;
    double squares = 0;
    for (const double value : values)
        squares += (value - spread.mean) * (value - spread.mean);
    const double n = static_cast<double>(values.size());
    spread.sd = std::sqrt(squares / (n - 1));
    // For 1, 2 and 3: mean 2, sd 1, and 4.30265 / sqrt(3), about 2.484.
    spread.ci95 = StudentT975(static_cast<int64_t>(values.size()) - 1) * *spread.sd / std::sqrt(n);
    return spread;
}
