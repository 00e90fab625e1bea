/*
 * Sizes, allocates and frees the banded bitmap, rounding rows up to whole bands: 9 rows take 2.
 */
#include "taken_cells.h"

#include <new>

bool TakenCells::Reset(int32_t columns, int32_t rows)
{
    bandBytes_ = static_cast<size_t>(columns) + 2 * kPad;
    const size_t bytes = bandBytes_ * (static_cast<size_t>(rows + 7) / 8);
    bands_ = NewLargeTable<uint8_t>(bytes);
    return bands_ != nullptr;
}

void TakenCells::Release()
{
    bands_.reset();
    bandBytes_ = 0;
}
