#pragma once
// Interface rectangles in test messages as {left, top, right, bottom}.
#include "gl2d_object.h"

#include <ostream>

inline void PrintTo(const GL2DRect& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
