/*
 * Writes strings as JSON and reads JSON text through a cursor, at_, that moves forward over the
 * text. The readers for strings, numbers and words skip blanks first and then take their token.
 * Number only gathers characters, and ReadsWhole decides whether they form a value of the wanted
 * type. Failures go through Fail, which keeps the first problem, while Take, Word and Null return
 * false without recording one, so a caller can try something else.
 */
#include "json_text.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// True when the whole of `token` is read by from_chars into `value`.
template <typename Value, typename... Base>
bool ReadsWhole(std::string_view token, Value& value, Base... base)
{
    // from_chars stops at the first character that does not fit, so "1.5" read as an integer ends
    // before its end and is refused. A leading '+' and a value out of range are refused too.
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value, base...);
    return !token.empty() && result.ec == std::errc() && result.ptr == token.data() + token.size();
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

bool JsonReader::Fail(const std::string& why)
{
    // A later failure, reported as callers unwind, must not replace the first one, whose byte
    // position is where reading stopped.
    if (problem_.empty())
        problem_ = context_ + why + " (at byte " + std::to_string(at_) + ")";
    return false;
}

bool JsonReader::AtEnd()
{
    Blank();
    return at_ == text_.size();
}

bool JsonReader::AtString()
{
    Blank();
    return at_ < text_.size() && text_[at_] == '"';
}

// `token` receives the number's spelling even when it is refused.
bool JsonReader::WholeNumber(int64_t& value, std::string_view& token, const char* what)
{
    token = Number();
    return ReadsWhole(token, value) || Fail(std::string(what) + " is not a whole number");
}

bool JsonReader::Float(float& value, const char* what)
{
    if (AtString()) {
        std::string bits;
        uint32_t pattern = 0;
        if (!String(bits))
            return false;
        // Two characters of prefix and eight hex digits: "0x3f800000" gives 1.0. The prefix is cut
        // off because from_chars does not accept it.
        if (bits.size() != 10 || bits.compare(0, 2, "0x") != 0 ||
            !ReadsWhole(std::string_view(bits).substr(2), pattern, 16))
            return Fail(std::string(what) + " is neither a number nor a float's bits \"0x...\"");
        value = std::bit_cast<float>(pattern);
        return true;
    }
    return ReadsWhole(Number(), value) || Fail(std::string(what) + " is not a number a float holds");
}

bool JsonReader::String(std::string& out)
{
    out.clear();
    if (!Expect('"'))
        return false;
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (c == '"')
            return true;
        if (static_cast<unsigned char>(c) < 0x20)
            return Fail("a string holds a control character");
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte leaves the loop and is reported as an unclosed string.
        if (at_ >= text_.size())
            break;
        const char e = text_[at_++];
        switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            uint32_t code = 0;
            // Unsigned base 16 takes no sign, so all four characters must be hex digits.
            if (at_ + 4 > text_.size() || !ReadsWhole(text_.substr(at_, 4), code, 16))
                return Fail("a string holds a bad \\u escape");
            at_ += 4;
            AppendUtf8(out, code);
            break;
        }
        default: return Fail("a string holds an unknown escape");
        }
    }
    return Fail("a string is not closed");
}

bool JsonReader::Null()
{
    return Word("null");
}

bool JsonReader::Scalar(std::string& out)
{
    Blank();
    // A word that does not match consumes only blanks, so the number can still be read afterwards.
    for (const std::string_view word : {"true", "false", "null"})
        if (Word(word)) {
            out = word;
            return true;
        }
    const std::string_view token = Number();
    double number = 0;
    if (!ReadsWhole(token, number))
        return Fail("a value is not JSON");
    // The text's own spelling is kept; the double serves only as a check.
    out = token;
    return true;
}

bool JsonReader::Skip()
{
    Blank();
    if (at_ >= text_.size())
        return Fail("a value is missing");
    std::string ignored;
    switch (text_[at_]) {
    // Nested values come back to Skip through the callback.
    case '{': return Object([&](const std::string&) { return Skip(); });
    case '[': return Array([&](size_t) { return Skip(); });
    case '"': return String(ignored);
    default: return Scalar(ignored);
    }
}

void JsonReader::Blank()
{
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
        ++at_;
}

bool JsonReader::Take(char c)
{
    Blank();
    if (at_ < text_.size() && text_[at_] == c) {
        ++at_;
        return true;
    }
    return false;
}

bool JsonReader::Expect(char c)
{
    return Take(c) || Fail(std::string("'") + c + "' expected");
}

bool JsonReader::Enter(char c)
{
    if (!Expect(c))
        return false;
    // Counted once the bracket is taken; a depth equal to kMaxDepth still passes.
    if (++depth_ > kMaxDepth)
        return Fail("the values nest too deeply");
    return true;
}

bool JsonReader::Word(std::string_view word)
{
    Blank();
    if (text_.substr(at_, word.size()) != word)
        return false;
    at_ += word.size();
    return true;
}

// May return an empty or malformed token such as "1-2", which ReadsWhole then refuses.
std::string_view JsonReader::Number()
{
    Blank();
    const size_t start = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-' ||
                                  text_[at_] == '+' || text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
        ++at_;
    return text_.substr(start, at_ - start);
}
