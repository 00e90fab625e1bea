#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "large_table.h"

// One bit per cell of the geometry's grid, set while the cell is taken. The
// eyes look along short lines of cells in eight directions, so the bits are
// kept in bands of eight rows: one byte per column of a band, bit b for the
// band's row b. A line of up to eight cells in any direction then lies in at
// most nine neighbouring bytes, which one 8-byte load and a mask of the line
// test at once (a row-by-row bitmap would give every row of a vertical or
// diagonal line a cache line of its own).
class TakenCells {
public:
    // Room for `columns` x `rows` cells, all clear: false when it cannot be
    // allocated.
    bool Reset(int32_t columns, int32_t rows);
    void Release();

    void Set(int32_t column, int32_t row, bool taken)
    {
        uint8_t& byte = ByteOf(column, row);
        const uint8_t bit = static_cast<uint8_t>(1u << (row & 7));
        byte = static_cast<uint8_t>(taken ? byte | bit : byte & ~bit);
    }
    bool Test(int32_t column, int32_t row) const
    {
        return ((ByteOf(column, row) >> (row & 7)) & 1) != 0;
    }

    // A hint that lines starting about (column, row) will soon be looked
    // along.
    void Prefetch(int32_t column, int32_t row) const { __builtin_prefetch(&ByteOf(column, row)); }

    // The first j in 0 .. count - 1 (count >= 1) whose cell (column + j DC,
    // row + j DR) is taken, or -1. DC and DR are -1, 0 or 1, not both 0, and
    // every cell of the line lies in the grid.
    template <int32_t DC, int32_t DR>
    int32_t FirstTakenOnLine(int32_t column, int32_t row, int32_t count) const;

private:
    // Columns of padding on either side of each band, so that the 8-byte
    // loads at a band's ends stay inside it.
    static constexpr int32_t kPad = 8;

    const uint8_t& ByteOf(int32_t column, int32_t row) const
    {
        return bands_[static_cast<size_t>(row >> 3) * bandBytes_ + static_cast<size_t>(column + kPad)];
    }
    uint8_t& ByteOf(int32_t column, int32_t row)
    {
        return bands_[static_cast<size_t>(row >> 3) * bandBytes_ + static_cast<size_t>(column + kPad)];
    }

    LargeTable<uint8_t> bands_;
    size_t bandBytes_ = 0;
};

namespace taken_cells_detail {

// For a start at bit b of its byte: the bits of the line's cells in the
// band, in the 8-byte word of FirstTakenOnLine.
template <int32_t DC, int32_t DR>
constexpr std::array<uint64_t, 8> LineMasks()
{
    std::array<uint64_t, 8> masks{};
    for (int32_t b = 0; b < 8; ++b) {
        const int32_t inBand = DR > 0 ? 8 - b : (DR < 0 ? b + 1 : 8);
        for (int32_t k = 0; k < inBand; ++k)
            masks[b] |= uint64_t{1} << ((DC > 0 ? k : 7 - k) * 8 + b + k * DR);
    }
    return masks;
}

} // namespace taken_cells_detail

template <int32_t DC, int32_t DR>
inline constexpr std::array<uint64_t, 8> kLineMasks = taken_cells_detail::LineMasks<DC, DR>();

template <int32_t DC, int32_t DR>
inline int32_t TakenCells::FirstTakenOnLine(int32_t column, int32_t row, int32_t count) const
{
    static_assert(DC >= -1 && DC <= 1 && DR >= -1 && DR <= 1 && (DC != 0 || DR != 0));
    for (int32_t j = 0;;) {
        const int32_t b = row & 7;
        const uint8_t* byte = &ByteOf(column, row);
        // Cells of the line in this band from here on; each one further on
        // lies one byte further along (for DC), one bit up or down (for DR).
        const int32_t inBand = DR > 0 ? 8 - b : (DR < 0 ? b + 1 : 8);
        int32_t along = -1;
        if constexpr (DC == 0) {
            const uint32_t bits = *byte;
            const uint32_t line = DR > 0 ? bits >> b : (bits << (7 - b)) & 0xffu;
            if (line != 0)
                along = DR > 0 ? std::countr_zero(line) : 7 - (31 - std::countl_zero(line));
        } else {
            // Bytes of columns column .. column + 7 (DC = 1) or column - 7 ..
            // column (DC = -1); in the word, the line's cell j sits in byte
            // j or 7 - j, at bit b + j DR of it.
            uint64_t word;
            std::memcpy(&word, DC > 0 ? byte : byte - 7, sizeof word);
            const uint64_t line = word & kLineMasks<DC, DR>[b];
            if (line != 0)
                along = DC > 0 ? std::countr_zero(line) >> 3 : 7 - ((63 - std::countl_zero(line)) >> 3);
        }
        if (along >= 0)
            return j + along < count ? j + along : -1;
        j += inBand;
        if (j >= count)
            return -1;
        column += inBand * DC;
        row += inBand * DR;
    }
}
