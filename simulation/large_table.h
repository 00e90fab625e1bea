#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

// Memory for the simulation's large tables: the grid, the element records,
// the plants, the nets' working copies. Every round looks into them at
// random, and with the usual 4 KB memory pages such look-ups keep missing the
// processor's cache of page translations (a 16 MB grid alone is 4000 pages).
// These tables ask the system for 2 MB pages where it offers them on request
// (Linux); elsewhere they are plain memory. Nothing but speed depends on it.
//
// The one use of an operating-system call in the simulation besides the file
// lock (file_lock.h), kept to large_table.cpp.

// Asks for large pages for the memory of [table, table + bytes) that has not
// been touched yet; a hint only.
void AdviseLargeTable(void* table, size_t bytes);

// `bytes` of zeroed memory, aligned for large pages when it is at least one
// large page long; nullptr when there is no memory.
void* AllocateLargeTable(size_t bytes);
void FreeLargeTable(void* table);

struct LargeTableDeleter {
    void operator()(void* table) const { FreeLargeTable(table); }
};

template <class T>
using LargeTable = std::unique_ptr<T[], LargeTableDeleter>;

// `count` zeroed records of a plain type, or an empty table when there is no
// memory.
template <class T>
LargeTable<T> NewLargeTable(size_t count)
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    return LargeTable<T>(static_cast<T*>(AllocateLargeTable(count * sizeof(T))));
}
