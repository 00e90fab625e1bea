/*
 * Turns world parameters into lines of NAME = VALUE text and reads such text, or one setting, back
 * into a WorldParams. Reading goes from ReadAssignmentLines, which cuts comments and splits lines
 * but leaves values as written, through UnquoteValue to SetParamValue, which parses, checks and
 * stores. Writing goes through ParamValueText, which quotes names by the same rules that the
 * reader undoes. The reading functions report trouble as a returned message, and an empty string
 * means success. No state is kept between calls; the field table supplies the names, kinds and
 * member pointers.
 */
#include "param_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Carriage return counts as blank, so lines ending in CR LF read the same as lines ending in LF.
// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Refusal(const ParamField& field, std::string_view value)
{
    return std::string(field.name) + " takes " + ParamRangeText(field) + ", not '" +
           std::string(value) + "'";
}

// True when the bare value would not survive being read back: blanks at the ends would be trimmed,
// '#' would start a comment, ',' would split a list, and a quote would open a quoted part. A
// backslash alone needs no quotes, since UnquoteValue interprets escapes only inside them.
bool NeedsQuotes(std::string_view value)
{
    if (value.empty() || value != Trim(value) || value.front() == '"')
        return true;
    for (const char c : value) {
        // As a signed char, a byte of 0x80 or above would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '#' || c == ',' || c == '"' || byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the quoted string that starts `text`, closing quote included, or
// 0 when it does not close.
size_t QuotedLength(std::string_view text)
{
    // Starts past the opening quote and steps over whatever follows a backslash, so an escaped
    // quote does not close the string. For "a\"b" the closing quote is at index 5 and the result
    // is 6.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return 0;
}

} // namespace

std::string ParamValueText(const WorldParams& params, const ParamField& field)
{
    switch (field.kind) {
    case ParamKind::Whole:
    case ParamKind::Flag:
        return std::to_string(params.*field.whole);
    case ParamKind::Rate: {
        char text[32];
        // Without a precision, to_chars writes the shortest text that from_chars turns back into
        // the same value. It adds no terminator, so result.ptr marks the end.
        const auto result = std::to_chars(text, text + sizeof text, params.*field.rate);
        return std::string(text, result.ptr);
    }
    case ParamKind::Name: {
        const char* text = params.*field.text;
        // The length is capped at the field size, so a name that fills the whole field without a
        // terminator is still read within bounds.
        return QuoteValueIfNeeded(std::string_view(text, strnlen(text, kNameFieldSize)));
    }
    }
    return {};
}

std::string FormatParamsText(const WorldParams& params)
{
    std::string text = "# Zoetropica world parameters (NAME = VALUE; read back with --params)\n";
    for (const ParamField& field : ParamTable())
        text += std::string(field.name) + " = " + ParamValueText(params, field) + "\n";
    return text;
}

// Stores only after every check has passed, so a refused value leaves params as it was.
std::string SetParamValue(WorldParams& params, const ParamField& field, std::string_view value)
{
    const char* end = value.data() + value.size();
    switch (field.kind) {
    case ParamKind::Whole:
    case ParamKind::Flag: {
        // Parsed in 64 bits so that the range check sees the real number before it is narrowed.
        // 4294967297 cast straight to 32 bits would become 1.
        int64_t number = 0;
        const auto result = std::from_chars(value.data(), end, number);
        // from_chars stops at the first character it can't use and still succeeds, so "12abc" is
        // caught only by result.ptr falling short of end.
        if (value.empty() || result.ec != std::errc() || result.ptr != end ||
            !WholeInRange(field, number))
            return Refusal(field, value);
        params.*field.whole = static_cast<int32_t>(number);
        return {};
    }
    case ParamKind::Rate: {
        float number = 0;
        const auto result = std::from_chars(value.data(), end, number);
        if (value.empty() || result.ec != std::errc() || result.ptr != end ||
            !RateInRange(field, number))
            return Refusal(field, value);
        params.*field.rate = number;
        return {};
    }
    case ParamKind::Name: {
        if (!NameAcceptable(field, value))
            return Refusal(field, value);
        char (&text)[kNameFieldSize] = params.*field.text;
        // Clearing the whole field first leaves no tail of a longer earlier name. The copy has no
        // length check of its own and depends on NameAcceptable to refuse a value that does not
        // fit.
        std::memset(text, 0, kNameFieldSize);
        std::memcpy(text, value.data(), value.size());
        return {};
    }
    }
    return {};
}

std::string ApplyParamSetting(WorldParams& params, std::string_view setting)
{
    // The first '=' splits the setting, so the value may contain more of them. Comments are not
    // cut here: a '#' stays part of the value.
    const size_t equals = setting.find('=');
    if (equals == std::string_view::npos)
        return "'" + std::string(setting) + "' is not NAME=VALUE";
    const std::string_view name = Trim(setting.substr(0, equals));
    const ParamField* field = FindParamField(name);
    if (field == nullptr)
        return "there is no parameter '" + std::string(name) + "' (--print-params lists them)";
    // Quoted as in a parameter text, so a value with blanks at either end (as
    // a sweep passes it on) keeps them.
    std::string value;
    const std::string problem = UnquoteValue(Trim(setting.substr(equals + 1)), value);
    return problem.empty() ? SetParamValue(params, *field, value) : problem;
}

// Syntax is checked for the whole text before anything is stored, but names and values are checked
// line by line. When one of those is refused, the settings from earlier lines remain in params. A
// name given twice ends up with the later value.
std::string ApplyParamsText(WorldParams& params, std::string_view text, std::string_view source)
{
    std::vector<AssignmentLine> lines;
    int problemLine = 0;
    std::string problem = ReadAssignmentLines(text, lines, problemLine);
    if (!problem.empty())
        return AtLine(source, problemLine, problem);
    for (const AssignmentLine& line : lines) {
        const ParamField* field = FindParamField(line.key);
        if (field == nullptr)
            return AtLine(source, line.number,
                          "there is no parameter '" + line.key + "' (--print-params lists them)");
        std::string value;
        problem = UnquoteValue(line.value, value);
        if (problem.empty())
            problem = SetParamValue(params, *field, value);
        if (!problem.empty())
            return AtLine(source, line.number, problem);
    }
    return {};
}

std::string AtLine(std::string_view source, int line, const std::string& problem)
{
    return std::string(source) + ":" + std::to_string(line) + ": " + problem;
}

std::string ReadAssignmentLines(std::string_view text, std::vector<AssignmentLine>& lines,
                                int& problemLine)
{
    lines.clear();
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the source.
        ++number;
        const size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

        // A '#' outside quotes starts a comment.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                const size_t length = QuotedLength(line.substr(i));
                if (length == 0) {
                    problemLine = number;
                    return "a quote that does not close";
                }
                // Moves to the closing quote, and the loop's own step then passes it, so a '#'
                // inside quotes is kept.
                i += length - 1;
            } else if (line[i] == '#') {
                line = line.substr(0, i);
                break;
            }
        }
        line = Trim(line);
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) {
            problemLine = number;
            return "expected NAME = VALUE, not '" + std::string(line) + "'";
        }
        lines.push_back(AssignmentLine{number, std::string(Trim(line.substr(0, equals))),
                                       std::string(Trim(line.substr(equals + 1)))});
    }
    return {};
}

// Undoes QuoteValueIfNeeded. Text that does not start with a quote is taken literally, backslashes
// included.
std::string UnquoteValue(std::string_view written, std::string& value)
{
    value.clear();
    if (written.empty() || written.front() != '"') {
        value = written;
        return {};
    }
    const size_t length = QuotedLength(written);
    if (length == 0)
        return "a quote that does not close";
    if (length != written.size())
        return "text after the closing quote";
    for (size_t i = 1; i + 1 < length; ++i) {
        if (written[i] != '\\') {
            value += written[i];
            continue;
        }
        // There is always a character to read here: QuotedLength skips escaped pairs, so the
        // closing quote can't directly follow an unpaired backslash.
        const char escaped = written[++i];
        if (escaped == '\\' || escaped == '"') {
            // The bound on i keeps both hex digits before the closing quote. In "\x0a" the length
            // is 6 and i is 2 at the 'x', so 5 < 6 holds and the byte is 0 * 16 + 10 = 10.
            value += escaped;
        } else if (escaped == 'x' && i + 3 < length && HexDigit(written[i + 1]) >= 0 &&
                   HexDigit(written[i + 2]) >= 0) {
            value += static_cast<char>(HexDigit(written[i + 1]) * 16 + HexDigit(written[i + 2]));
            i += 2;
        } else {
            return "an unknown escape '\\" + std::string(1, escaped) + "' in a quoted value";
        }
    }
    return {};
}

std::string QuoteValueIfNeeded(std::string_view value)
{
    if (!NeedsQuotes(value))
        return std::string(value);
    std::string quoted = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Control characters become \x and two digits, so a newline is written as \x0a and the
            // value stays on one line. The escape takes four characters and a terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Splits at commas outside quotes and unquotes each item. An empty item is refused, which covers
// an empty list and a trailing comma, but a quoted empty string "" is accepted as a value.
std::string SplitValueList(std::string_view written, std::vector<std::string>& values)
{
    values.clear();
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final item just
    // as a comma would.
    for (size_t i = 0; i <= written.size(); ++i) {
        if (i < written.size() && written[i] == '"') {
            const size_t length = QuotedLength(written.substr(i));
            if (length == 0)
                return "a quote that does not close";
            i += length - 1;
            continue;
        }
        if (i < written.size() && written[i] != ',')
            continue;
        const std::string_view item = Trim(written.substr(start, i - start));
        if (item.empty())
            return "an empty value in the list '" + std::string(written) + "'";
        std::string value;
        std::string problem = UnquoteValue(item, value);
        if (!problem.empty())
            return problem;
        values.push_back(value);
        start = i + 1;
    }
    return {};
}
