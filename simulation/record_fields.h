#pragma once
#include "byte_codec.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Every stored record is described once, by its field list: a specialisation
//
//   template <> struct StoredFields<Record> {
//       static constexpr void Walk(auto& walk, auto& record) { walk(record.a, record.b); }
//   };
//
// naming the fields in their stored order. The encoder, the decoder and the
// byte counter behind the compile-time size checks all walk that one list, so
// a writer and a reader cannot drift apart.
//
// A walk takes, field by field: 4-byte numbers (little-endian), single bytes,
// arrays of either, and records of their own field list; Name(field) for an
// 80-byte name, which decoding terminates; Gap(n) for n bytes the record never
// uses, written as zeros and passed over when read.
template <typename Record>
struct StoredFields;

template <typename Walk>
struct FieldWalk {
    template <typename... Field>
    constexpr void operator()(Field&... fields)
    {
        (Visit(fields), ...);
    }

private:
    template <typename Field>
    constexpr void Visit(Field& field)
    {
        using Plain = std::remove_const_t<Field>;
        if constexpr (std::is_array_v<Plain>) {
            for (auto& element : field)
                Visit(element);
        } else if constexpr (std::is_class_v<Plain>) {
            StoredFields<Plain>::Walk(static_cast<Walk&>(*this), field);
        } else {
            static_assert(sizeof(Plain) == 4 || sizeof(Plain) == 1,
                          "a stored field is 4 bytes or 1");
            static_cast<Walk&>(*this).Scalar(field);
        }
    }
};

// Writes a record's fields through `out`.
struct FieldWriter : FieldWalk<FieldWriter> {
    ByteWriter& out;

    explicit FieldWriter(ByteWriter& writer) : out(writer) {}
    template <typename T>
    void Scalar(const T& value)
    {
        if constexpr (sizeof(T) == 4)
            out.U32(std::bit_cast<uint32_t>(value));
        else
            out.Bytes(&value, 1);
    }
    template <size_t N>
    void Name(const char (&field)[N])
    {
        out.Bytes(field, N);
    }
    void Gap(size_t n) { out.Zeros(n); }
};

// Fills a record's fields from `in`.
struct FieldReader : FieldWalk<FieldReader> {
    ByteReader& in;

    explicit FieldReader(ByteReader& reader) : in(reader) {}
    template <typename T>
    void Scalar(T& value)
    {
        if constexpr (sizeof(T) == 4)
            value = std::bit_cast<T>(in.U32());
        else
            in.Bytes(&value, 1);
    }
    template <size_t N>
    void Name(char (&field)[N])
    {
        in.Bytes(field, N);
        // A field without a terminator must not run past its end.
        field[N - 1] = '\0';
    }
    void Gap(size_t n) { in.Skip(n); }
};

// Counts the stored bytes of a record's fields.
struct FieldCounter : FieldWalk<FieldCounter> {
    size_t bytes = 0;

    template <typename T>
    constexpr void Scalar(const T&)
    {
        bytes += sizeof(T);
    }
    template <size_t N>
    constexpr void Name(const char (&)[N])
    {
        bytes += N;
    }
    constexpr void Gap(size_t n) { bytes += n; }
};

// The stored length of a record, from its field list.
template <typename Record>
consteval size_t StoredBytes()
{
    FieldCounter counter;
    const Record record{};
    StoredFields<Record>::Walk(counter, record);
    return counter.bytes;
}

template <typename Record>
void EncodeFields(const Record& record, ByteWriter& out)
{
    FieldWriter writer(out);
    StoredFields<Record>::Walk(writer, record);
}

template <typename Record>
void DecodeFields(ByteReader& in, Record& record)
{
    FieldReader reader(in);
    StoredFields<Record>::Walk(reader, record);
}
