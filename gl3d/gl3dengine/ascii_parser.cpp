/*
 * Splits a text file into words, one character at a time. Opening a file points source_ at the
 * stream's buffer; ReadWord then looks at a character through Peek and consumes it with Advance.
 * Without an open file Peek gives the end marker, so reading then yields the end of input rather
 * than failing.
 */
#include "ascii_parser.h"

#include "data_files.h"

#include <cstring>

namespace {

constexpr size_t kMaxName = 255;
constexpr size_t kMaxError = 255;

bool IsWhitespace(int c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

} // namespace

ASCIIParser::~ASCIIParser() = default;

// Gives the next character without consuming it, except that the CR of a CR LF pair is dropped,
// which leaves the LF for Advance. A lone CR is put back and returned, and counts as part of a
// word.
int ASCIIParser::Peek()
{
    if (source_ == nullptr)
        return kEndMarker;
    int c = source_->sgetc();
    if (c == '\r') {
        // Text mode: a CR LF pair is one line feed.
        source_->sbumpc();
        const int next = source_->sgetc();
        if (next != '\n') {
            source_->sungetc();
            return '\r';
        }
        c = next;
    }
    return c == std::filebuf::traits_type::eof() ? kEndMarker : c;
}

void ASCIIParser::Advance()
{
    if (source_ != nullptr)
        source_->sbumpc();
}

char* ASCIIParser::ReadWord(char* buffer, size_t capacity)
{
    if (capacity == 0)
        return buffer;
    size_t length = 0;
    buffer[0] = '\0';
    int c = Peek();
    while (IsWhitespace(c)) {
        Advance();
        c = Peek();
    }
    while (!IsWhitespace(c)) {
        if (c == kEndMarker) {
            // The marker replaces whatever was gathered of the word. It needs two bytes; a buffer
            // of one is left as an empty string.
            if (capacity >= 2) {
                buffer[0] = static_cast<char>(kEndMarker);
                buffer[1] = '\0';
            }
            return buffer;
        }
        // Keeps a byte for the terminator: with capacity 4, "abcdef" is stored as "abc" while the
        // loop still consumes the rest.
        if (length + 1 < capacity) {
            buffer[length++] = static_cast<char>(c);
            buffer[length] = '\0';
        }
        Advance();
        c = Peek();
    }
    return buffer;
}

bool ASCIIParser::Open(const char* fileName)
{
    if (fileName == nullptr || std::strlen(fileName) > kMaxName)
        return false;
    // A name refused above leaves an open file as it was; from here on the old file is given up
    // even if the new one fails to open.
    if (open_)
        Close();
    fileName_ = fileName;
    stream_.clear();
    stream_.open(HostPath(fileName_), std::ios::in);
    if (stream_.fail()) {
        error_ = ("Error: couldn't open " + fileName_).substr(0, kMaxError);
        return false;
    }
    source_ = stream_.rdbuf();
    if (stream_.fail() || source_ == nullptr) {
        source_ = nullptr;
        error_ = "Error setting Rbuffer";
        return false;
    }
    open_ = true;
    return true;
}

bool ASCIIParser::Close()
{
    source_ = nullptr;
    open_ = false;
    if (stream_.is_open())
        stream_.close();
    // Drops error flags left by the old file, so that they do not carry over to the next one.
    stream_.clear();
    return true;
}
