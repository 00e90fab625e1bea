#pragma once
#include "world_params.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The one table of the parameter record's fields: each field's name as the
// record spells it, its kind, where it lives in the record and the values it
// may take. Whatever reads parameters from outside the program (files, the
// command line, sweeps) checks them against this table, so the names and
// ranges cannot drift apart between readers.

enum class ParamKind {
    Whole, // 32-bit integer
    Flag,  // 32-bit integer holding 0 or 1
    Rate,  // 32-bit float
    Name,  // 80-byte field holding a terminated string
};

// What a name field must be so that the files named by it stay inside the
// data directory.
enum class NameRule {
    DataDir,  // a folder below the working directory
    FileName, // a plain file name, no path
};

struct ParamField {
    const char* name;
    ParamKind kind;
    int32_t WorldParams::*whole = nullptr;         // Whole and Flag fields
    float WorldParams::*rate = nullptr;            // Rate fields
    char (WorldParams::*text)[kNameFieldSize] = nullptr; // Name fields
    // Inclusive range of Whole, Flag and Rate fields (exact for 32-bit ints).
    double min = 0;
    double max = 0;
    NameRule nameRule = NameRule::FileName;
};

// Longest string a name field holds (its last byte is the terminator).
constexpr size_t kMaxNameLength = kNameFieldSize - 1;

// The 27 fields in record order.
std::span<const ParamField> ParamTable();

// The field of that name, letters compared without regard to case; nullptr
// when there is none.
const ParamField* FindParamField(std::string_view name);

// What the field accepts, to complete "NAME takes ...": "a whole number from
// 500 to 100000", "0 or 1", "a number from 0 to 1", "a plain file name of 1
// to 79 characters", ...
std::string ParamRangeText(const ParamField& field);

// Whether a value lies in the field's range (a Name field's value is its
// string); these are the checks every reader applies.
bool WholeInRange(const ParamField& field, int64_t value);
bool RateInRange(const ParamField& field, float value);
bool NameAcceptable(const ParamField& field, std::string_view value);

// "" when the field's value in `params` is acceptable, else one line naming
// the field, its value and its range.
std::string ParamValueProblem(const WorldParams& params, const ParamField& field);
// The first such problem in record order, "" when every field is acceptable.
std::string ParamsProblem(const WorldParams& params);
