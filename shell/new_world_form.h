#pragma once
#include "world_params.h"

#include <array>
#include <cstdint>
#include <string>

// The New World dialog's fields as the user sees and edits them, and how they
// are read into a parameter record.

struct NumberFieldRule {
    int control;
    const char* label;       // as the dialog shows it
    const char* messageName; // as the range message names it
    int32_t WorldParams::*field; // its range is the parameter table's
};

struct CheckFieldSpec {
    int control;
    const char* label;
    int32_t WorldParams::*field;
};

constexpr int kNewWorldNumberCount = 8;
constexpr int kNewWorldCheckCount = 6;

// In the order the dialog shows them.
extern const std::array<NumberFieldRule, kNewWorldNumberCount> kNewWorldNumbers;
extern const std::array<CheckFieldSpec, kNewWorldCheckCount> kNewWorldChecks;

// Indexes into kNewWorldNumbers in the order they are read (and so the order
// of the range messages): energy sources, blocks, animals, plants, world
// size, grow period, head start, food multiplier.
extern const std::array<int, kNewWorldNumberCount> kNewWorldReadingOrder;

struct NewWorldForm {
    std::string worldName;
    std::string pondName;
    std::array<std::string, kNewWorldNumberCount> numbers; // as typed, by kNewWorldNumbers
    std::array<bool, kNewWorldCheckCount> checks{};        // by kNewWorldChecks
};

// Every field from `params`: the names as text, the numbers in decimal, the
// boxes checked for 1.
void FillNewWorldForm(const WorldParams& params, NewWorldForm& form);

// Reads the form into `record`: the two names, the numbers in reading order
// (WorldSizeY follows WorldSizeX, whatever the size field's outcome), the
// statistics log and sessions off, the boxes. Every step runs even after an
// earlier one failed, so each bad field gets its message; fields that fail
// keep their old value. True when every field was accepted.
bool ReadNewWorldForm(const NewWorldForm& form, WorldParams& record);
