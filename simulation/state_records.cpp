/*
 * Stores a list as five leading numbers, then an id and value for each occupied slot, and rebuilds
 * it by reading in the same order.
 */
#include "state_records.h"

void SaveList(const List& list, StateWriter& out)
{
    out.I32(list.capacity);
    // The reader expects exactly this many pairs, so it must equal the number of occupied slots.
    out.U32(list.count);
    out.U32(list.insertCursor);
    out.U32(list.iterReturned);
    out.U32(list.iterCursor);
    for (int32_t id = 0; id < list.capacity; ++id) {
        if (list.entries[id].occupied == 0)
            continue;
        out.I32(id);
        out.U32(list.entries[id].value);
    }
}

bool RestoreList(List& list, StateReader& in, std::vector<int32_t>& taken)
{
    taken.clear();
    const int32_t capacity = in.I32();
    const uint32_t count = in.U32();
    const uint32_t insertCursor = in.U32();
    const uint32_t iterReturned = in.U32();
    const uint32_t iterCursor = in.U32();
    const uint32_t slots = static_cast<uint32_t>(list.capacity);
    // A list of capacity 0 skips the insertCursor test, since even 0 >= 0 would reject it.
    if (!in.Ok() || capacity != list.capacity || count > slots ||
        (slots > 0 && insertCursor >= slots) || iterReturned > slots || iterCursor > slots)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t id = in.I32();
        const uint32_t value = in.U32();
        // Rising ids: none twice, all inside the list.
        if (!in.Ok() || id < 0 || id >= capacity || (!taken.empty() && id <= taken.back()))
            return false;
        // Filled before later pairs are checked: on false, entries may be partly set while count
        // and cursors are untouched.
        list.entries[id] = ListEntry{1, value};
        taken.push_back(id);
    }
    list.count = count;
    list.insertCursor = insertCursor;
    list.iterReturned = iterReturned;
    list.iterCursor = iterCursor;
    return true;
}
