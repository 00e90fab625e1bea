#pragma once
#include "param_table.h" // kMaxNameLength
#include "world_params.h"

#include <cstdint>
#include <string>
#include <string_view>

// How the dialogs read what the user typed. Problems are told in a message
// box and leave the target unchanged.

// Reads `text` as a whole signed decimal number (blanks around it allowed).
// When min <= value <= max it is stored in `field` and the result is true.
// Otherwise, and also for an empty field or one that does not hold a whole
// number, the box "Sorry, <name> must be between <min> and <max>\n" with the
// caption "Value out of Bounds" is shown and the result is false.
bool ReadBoundedField(std::string_view text, int32_t& field, int32_t min, int32_t max, const char* name);

// The box ReadBoundedField shows, with another text.
void ShowOutOfBounds(const std::string& text);

// Reads a world or pond name: the first kMaxNameLength characters of `text`,
// which must be a plain file name (not empty, no path separator or drive
// colon, not "." or ".."), since the name becomes a file in the data
// directory. A name that is not is refused with a box captioned "Invalid Name"
// and the result is false.
bool ReadNameField(std::string_view text, std::string& name, const char* label);

// The text of an 80-byte name field (up to its terminator, if any).
std::string NameFieldText(const char (&field)[kNameFieldSize]);

// Copies a name into an 80-byte name field, terminated, the rest zeroed.
void StoreNameField(const std::string& name, char (&field)[kNameFieldSize]);
