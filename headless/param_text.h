#pragma once
#include "param_table.h"
#include "world_params.h"

#include <string>
#include <string_view>
#include <vector>

// The text form of world parameters, so experiments need no binary files:
//
//   # a comment; blank lines are skipped
//   WorldSizeX = 800
//   WorldName = Lake           # names stand as they are written, or
//   PondName = "Lake #2"       # in double quotes (\" \\ \xHH inside)
//
// Names are the record's field names, in any letter case; every value is
// checked against the parameter table. A record printed in this form and
// read back is the same record, bit for bit.

// One field's value as the text form writes it (floats in the shortest form
// that reads back to the same bits, names quoted only when they must be).
std::string ParamValueText(const WorldParams& params, const ParamField& field);
// Every field, one line each, in record order, under a comment line.
std::string FormatParamsText(const WorldParams& params);

// Sets the field from a value (already unquoted); "" or one line naming the
// field and its range.
std::string SetParamValue(WorldParams& params, const ParamField& field, std::string_view value);
// "NAME=VALUE" as the command line gives it, the value taken literally.
std::string ApplyParamSetting(WorldParams& params, std::string_view setting);
// A whole text file; problems start with "SOURCE:LINE: ".
std::string ApplyParamsText(WorldParams& params, std::string_view text, std::string_view source);

// The assignment lines of a text file in this form (also the sweep file's).
struct AssignmentLine {
    int number;        // 1-based line number
    std::string key;   // text before '=', trimmed
    std::string value; // text after '=', comment removed, trimmed, still quoted
};
// "" or what is wrong with line `problemLine`: a line that is not blank, a
// comment or KEY = VALUE.
std::string ReadAssignmentLines(std::string_view text, std::vector<AssignmentLine>& lines,
                                int& problemLine);
// "SOURCE:LINE: problem", the form every file error takes.
std::string AtLine(std::string_view source, int line, const std::string& problem);
// A value as a file writes it: a quoted string, or the text as it stands.
std::string UnquoteValue(std::string_view written, std::string& value);
// A value that reads back as `value` (quoted when it must be).
std::string QuoteValueIfNeeded(std::string_view value);
// "v1, v2, ..." split at commas outside quotes, each unquoted.
std::string SplitValueList(std::string_view written, std::vector<std::string>& values);
