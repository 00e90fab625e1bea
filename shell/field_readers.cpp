/*
 * Turns typed text into bounded numbers and plain file names, and moves names into and out of
 * fixed-size char fields. Both readers change the caller's variable only on success; otherwise
 * they show a message and return false.
 */
#include "field_readers.h"

#include "data_path.h"
#include "message_box.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

std::string_view Trimmed(std::string_view text)
{
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool ReadBoundedField(std::string_view text, int32_t& field, int32_t min, int32_t max, const char* name)
{
    std::string_view number = Trimmed(text);
    // "+5" is read as 5, while "+-5" keeps its plus and is refused.
    if (number.size() > 1 && number.front() == '+' && number[1] >= '0' && number[1] <= '9')
        number.remove_prefix(1); // from_chars takes a minus sign only
    long long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12a" is
    // refused, not read as 12.
    const bool whole = !number.empty() && error == std::errc() && end == number.data() + number.size();
    // A number too long for from_chars is out of any range as well.
    if (whole && value >= min && value <= max) {
        // The range was checked as a long long, so 3000000000 is refused before this cast could
        // change it.
        field = static_cast<int32_t>(value);
        return true;
    }
    char message[256];
    std::snprintf(message, sizeof message, "Sorry, %s must be between %d and %d\n", name, min, max);
    ShowOutOfBounds(message);
    return false;
}

void ShowOutOfBounds(const std::string& text)
{
    PlatformMessageBox("Value out of Bounds", text);
}

bool ReadNameField(std::string_view text, std::string& name, const char* label)
{
    // Cut before the check, so that the name checked is exactly the name stored.
    const std::string_view candidate = text.substr(0, kMaxNameLength);
    if (!IsPlainFileName(candidate)) {
        char message[256];
        std::snprintf(message, sizeof message,
                      "Sorry, %s must be a plain file name: not empty, without \\, / or :, "
                      "and not . or ..\n",
                      label);
        PlatformMessageBox("Invalid Name", message);
        return false;
    }
    name.assign(candidate);
    return true;
}

void StoreNameField(const std::string& name, char (&field)[kNameFieldSize])
{
    // Clearing the whole field first keeps the tail of a longer earlier name from showing after a
    // shorter one.
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, name.data(), std::min(name.size(), kMaxNameLength));
}

std::string NameFieldText(const char (&field)[kNameFieldSize])
{
    // The bound stops the search at the field's end when it holds no zero.
    return std::string(field, strnlen(field, kNameFieldSize));
}
