#pragma once
#include <cstdint>

// The number of allocations made through operator new so far in this
// program (the benchmark binary replaces the global operator new).
int64_t AllocationCount();
