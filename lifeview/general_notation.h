#pragma once
// Numbers on screen: rounded to a number of significant digits, in plain
// decimal notation when the decimal exponent lies between -1 and digits - 1
// (trailing zeros dropped, a whole number keeping its decimal point, as in
// "12."), in exponent notation otherwise.

#include <string>

std::string GeneralNotation(double value, int significantDigits);
