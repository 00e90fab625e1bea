#include "allocation_counter.h"

#include <cstdlib>
#include <new>

// A file of its own, so that the replaced operators are never inlined into
// their callers. Every other form of new (arrays, nothrow) calls this one.

namespace {
int64_t allocations = 0;
} // namespace

int64_t AllocationCount()
{
    return allocations;
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
