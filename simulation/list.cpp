/*
 * Keeps values in a fixed slot array where the index is the id. Adding fills the slot under
 * insertCursor and then searches ahead for the next free one; deleting only clears a flag, so
 * other entries keep their ids. ListNext and ListNextCyclic share iterCursor, so mixing them on
 * one list disturbs both walks.
 */
#include "list.h"

#include "errorlog.h"
#include "random.h"

#include <new>

void ListInit(List& list, int32_t capacity)
{
    // An array the list already holds is not freed here; a list in use goes through ListRelease
    // first.
    list.entries = nullptr;
    if (capacity > 0) {
        list.entries = new (std::nothrow) ListEntry[static_cast<uint32_t>(capacity)];
        if (list.entries == nullptr)
            ErrorFatal("List: Could not allocate memory for list");
        for (int32_t i = 0; i < capacity; ++i)
            list.entries[i] = ListEntry{0, 0};
    }
    list.capacity = capacity;
    list.count = 0;
    list.insertCursor = 0;
    ListResetIteration(list);
}

int32_t ListAdd(List& list, uint32_t value)
{
    if (list.capacity <= 0)
        return -1;
    const uint32_t start = list.insertCursor;
    ListEntry& slot = list.entries[start];
    // Taken only when the last search came full circle. With capacity 3, the third add leaves the
    // cursor on slot 2: deleting id 0 still gives -1 here, deleting id 2 lets the next add
    // succeed.
    if (slot.occupied != 0)
        return -1;
    slot.occupied = 1;
    slot.value = value;
    list.count += 1;

    // Move the cursor on to the next free slot now, so it normally rests on one.
    const uint32_t capacity = static_cast<uint32_t>(list.capacity);
    uint32_t cursor = start;
    do {
        cursor = (cursor + 1 == capacity) ? 0 : cursor + 1;
    } while (cursor != start && list.entries[cursor].occupied != 0);
    list.insertCursor = cursor;
    return static_cast<int32_t>(start);
}

void ListDelete(List& list, int32_t id)
{
    // An id outside the array is as invalid as a free slot.
    if (!ListHas(list, id))
        ErrorFatal("List: Deleting an invalid ID");
    list.entries[id].occupied = 0;
    list.count -= 1;
}

int32_t ListGet(const List& list, int32_t id, uint32_t& value)
{
    if (!ListHas(list, id))
        return 0;
    value = list.entries[id].value;
    return 1;
}

void ListResetIteration(List& list)
{
    list.iterCursor = 0;
    list.iterReturned = 0;
}

int32_t ListNext(List& list, uint32_t& value, int32_t& id)
{
    const uint32_t capacity = list.capacity > 0 ? static_cast<uint32_t>(list.capacity) : 0;
    // The stop test compares with the current count: deleting an entry already
    // returned ends the walk one entry early.
    if (list.iterReturned == list.count)
        return 0;
    // After the last slot was returned the cursor stands one past the array and must not index it.
    if (list.iterCursor >= capacity)
        return 0;
    while (list.entries[list.iterCursor].occupied == 0) {
        list.iterCursor += 1;
        if (list.iterCursor == capacity)
            return 0;
    }
    value = list.entries[list.iterCursor].value;
    id = static_cast<int32_t>(list.iterCursor);
    list.iterCursor += 1;
    list.iterReturned += 1;
    return 1;
}

void ListNextCyclic(List& list, uint32_t& value, int32_t& id)
{
    if (list.count == 0) {
        value = 0;
        id = -1;
        return;
    }
    const uint32_t capacity = static_cast<uint32_t>(list.capacity);
    if (list.iterCursor >= capacity)
        list.iterCursor = 0;
    // Ends only because a nonzero count means some slot is occupied.
    while (list.entries[list.iterCursor].occupied == 0) {
        list.iterCursor += 1;
        if (list.iterCursor == capacity)
            list.iterCursor = 0;
    }
    value = list.entries[list.iterCursor].value;
    id = static_cast<int32_t>(list.iterCursor);
    list.iterCursor += 1; // wrapped by the next call
}

int32_t ListRandom(const List& list, uint32_t& value, int32_t& id)
{
    if (list.count == 0)
        return 0;
    // The draw is a rank among occupied slots, not a slot number. With slots 1, 4 and 6 occupied,
    // a draw of 1 passes over slot 1 and returns slot 4.
    int32_t remaining = RandomUpTo(static_cast<int32_t>(list.count) - 1);
    for (int32_t slot = 0; slot < list.capacity; ++slot) {
        if (list.entries[slot].occupied == 0)
            continue;
        if (remaining == 0) {
            value = list.entries[slot].value;
            id = slot;
            return 1;
        }
        remaining -= 1;
    }
    return 0; // unreachable while count agrees with the slots
}

uint32_t ListCount(const List& list)
{
    return list.count;
}

void ListRelease(List& list)
{
    delete[] list.entries;
    // With no array and capacity 0, a second release changes nothing and ListAdd returns -1 until
    // ListInit runs again.
    list.entries = nullptr;
    list.capacity = 0;
    list.count = 0;
    list.insertCursor = 0;
    ListResetIteration(list);
}
