#pragma once
// The texts drawn over the view: the statistics overlay and the lines of
// the information panel.

#include <cstdint>
#include <string>
#include <vector>

struct LifeSelection;

// A count of the overlay: decimal, or "N/A" before one has arrived (< 0).
std::string CountText(int32_t value);
// The world's age in days (1000 rounds), at most 4 significant digits, or
// "N/A".
std::string AgeInDaysText(int32_t rounds);
// The name shown for an element kind.
const char* KindName(int32_t kind);

// The information panel: the kind's name, then for animals "age : ",
// "energy : ", "generation : " and "size : " with their values.
std::vector<std::string> PanelLines(const LifeSelection& selection);
