#pragma once
#include "world_params.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The one table of the parameter record's fields: each field's name as the
// record spells it, its kind, where it lives in the record, the values it
// may take and its compiled-in default, in the order the files store them
// (checked at compile time). The defaults, the checks of every reader
// (files, the command line, sweeps), the text form and the dialogs all walk
// it, so the names, ranges and defaults cannot drift apart.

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
    // The compiled-in default, in the member of the field's kind.
    int32_t standard = 0;
    float standardRate = 0;
    const char* standardName = nullptr;
};

// Longest string a name field holds (its last byte is the terminator).
constexpr size_t kMaxNameLength = kNameFieldSize - 1;

// The 27 fields in record order.
std::span<const ParamField> ParamTable();

// The row of a whole-number or flag field (every such field has one).
const ParamField& WholeParamField(int32_t WorldParams::*field);
// Copies one field's value from one record to another.
void CopyParamField(const ParamField& field, WorldParams& to, const WorldParams& from);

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
