/*
 * Derives control sizes from the current ImGui font and style, so results change with either.
 */
#include "dialog_style.h"

#include <algorithm>

float ButtonRowWidth(std::initializer_list<const char*> labels, float least)
{
    float widest = 0.0f;
    for (const char* label : labels)
        widest = std::max(widest, ImGui::CalcTextSize(label).x);
    // Padding counts twice, once for each side.
    return std::max(least, widest + 2.0f * ImGui::GetStyle().FramePadding.x);
}

float ListBoxHeight(int rows)
{
    return ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(rows) + 2.0f * ImGui::GetStyle().FramePadding.y;
}
