/*
 * Hands out zeroed blocks for big tables, aligned and sized in whole 2 MB units so that the kernel
 * can back them with large pages, while smaller requests go to plain calloc. Both kinds come from
 * the C heap, so one free serves either.
 */
#include "large_table.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

} // namespace

void AdviseLargeTable(void* table, size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    // Only whole large pages inside the table can be given.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(table) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(table) + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)table;
    (void)bytes;
#endif
}

void* AllocateLargeTable(size_t bytes)
{
    if (bytes < kLargePage)
        return std::calloc(1, bytes == 0 ? 1 : bytes);
    // Rounds up to whole large pages: 3 MB becomes 4 MB.
    const size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* table = std::aligned_alloc(kLargePage, rounded);
    if (table == nullptr)
        return nullptr;
    AdviseLargeTable(table, rounded);
    // Zeroing follows the advice because the first write brings pages into memory.
    std::memset(table, 0, rounded);
    return table;
}

void FreeLargeTable(void* table)
{
    std::free(table);
}
