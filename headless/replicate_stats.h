#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// The spread of a figure over a grid point's replicates, for the sweep's
// summary table.

// The 0.975 quantile of Student's t distribution with `df` degrees of
// freedom (df >= 1): the factor of a two-sided 95 % confidence interval.
double StudentT975(int64_t df);

struct Spread {
    size_t count = 0;           // values it was taken over
    double mean = 0;
    std::optional<double> sd;   // sample standard deviation (n - 1); none below 2 values
    std::optional<double> ci95; // half-width of the 95 % confidence interval of the mean
};
Spread SpreadOf(const std::vector<double>& values);
