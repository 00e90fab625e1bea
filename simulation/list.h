#pragma once
#include <cstdint>

// The one container of the simulation: a fixed array of slots allocated once,
// each known by its id for as long as it holds a value. The value is a 32-bit
// reference whose meaning belongs to the owner (every owner here keeps its
// records in a pool indexed the same way); the list never frees anything.

struct ListEntry {
    uint32_t occupied;
    uint32_t value;
};

struct List {
    ListEntry* entries = nullptr;
    int32_t capacity = 0;
    uint32_t count = 0;
    uint32_t insertCursor = 0;
    uint32_t iterReturned = 0;
    uint32_t iterCursor = 0;
};

// Allocates `capacity` free slots (fatal if that fails).
void ListInit(List& list, int32_t capacity);
// Id of the slot used, or -1 when the slot under the insert cursor is taken.
int32_t ListAdd(List& list, uint32_t value);
// Frees an occupied slot (fatal for a free one). The cursor does not move.
void ListDelete(List& list, int32_t id);
// 1 and the value when the slot is occupied, else 0 with `value` untouched.
int32_t ListGet(const List& list, int32_t id, uint32_t& value);
void ListResetIteration(List& list);
// The next occupied slot in rising id order: 1, or 0 when the walk is over.
int32_t ListNext(List& list, uint32_t& value, int32_t& id);
// Round-robin walk that never ends; value 0 and id -1 on an empty list.
void ListNextCyclic(List& list, uint32_t& value, int32_t& id);
// A uniformly chosen entry: 1, or 0 when the list is empty.
int32_t ListRandom(const List& list, uint32_t& value, int32_t& id);
uint32_t ListCount(const List& list);
// Frees the slot array only; the owner frees its records first.
void ListRelease(List& list);

// True while `id` names an occupied slot.
inline bool ListHas(const List& list, int32_t id)
{
    return id >= 0 && id < list.capacity && list.entries[id].occupied == 1;
}
