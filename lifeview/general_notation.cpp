/*
 * Formats a number for display by rounding it first in exponent form and choosing plain or
 * exponent notation from the exponent that results.
 */
#include "general_notation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "12.50" becomes "12.5" and "12.00" becomes "12.", while "100" has no point and keeps its zeros.
void DropTrailingZeros(std::string& digits)
{
    const size_t point = digits.find('.');
    if (point == std::string::npos)
        return;
    while (digits.back() == '0')
        digits.pop_back();
}

} // namespace

std::string GeneralNotation(double value, int significantDigits)
{
    if (significantDigits < 1)
        significantDigits = 1;
    char text[64];
    // Rounded once, in exponent form: its exponent decides the notation.
    std::snprintf(text, sizeof text, "%.*e", significantDigits - 1, value);
    const std::string rounded = text;
    const size_t e = rounded.find('e');
    if (e == std::string::npos)
        return rounded; // infinity or not a number
    // Taken after rounding: 9.996 at 3 digits reads "1.00e+01", so the exponent is 1 and the plain
    // form is "10.".
    const int exponent = std::atoi(rounded.c_str() + e + 1);
    if (exponent >= -1 && exponent <= significantDigits - 1) {
        std::snprintf(text, sizeof text, "%.*f", significantDigits - 1 - exponent, value);
        std::string plain = text;
        if (plain.find('.') == std::string::npos)
            plain += '.';
        DropTrailingZeros(plain);
        return plain;
    }
    std::string mantissa = rounded.substr(0, e);
    DropTrailingZeros(mantissa);
    if (!mantissa.empty() && mantissa.back() == '.')
        mantissa.pop_back();
    return mantissa + rounded.substr(e);
}
