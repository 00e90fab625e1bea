#pragma once
#include "byte_codec.h"
#include "list.h"
#include "record_fields.h"
#include "state_codec.h"

#include <array>
#include <cstdint>
#include <vector>

// The modules' records and lists in a world's checkpoint state.

template <typename Record>
void PutFields(StateWriter& out, const Record& record)
{
    std::array<uint8_t, StoredBytes<Record>()> bytes;
    ByteWriter writer{bytes.data()};
    EncodeFields(record, writer);
    out.Bytes(bytes.data(), bytes.size());
}

template <typename Record>
bool GetFields(StateReader& in, Record& record)
{
    std::array<uint8_t, StoredBytes<Record>()> bytes;
    if (!in.Bytes(bytes.data(), bytes.size()))
        return false;
    ByteReader reader{bytes.data()};
    DecodeFields(reader, record);
    return true;
}

// A list's slots and cursors: which ids are taken (and their values), where
// the next insert and the current walk stand.
void SaveList(const List& list, StateWriter& out);
// Into a list of the same capacity just made by ListInit; false when the
// bytes describe no such list. `taken` receives the taken ids in rising order.
bool RestoreList(List& list, StateReader& in, std::vector<int32_t>& taken);
