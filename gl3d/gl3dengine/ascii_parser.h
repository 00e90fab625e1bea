#pragma once
// Reads a text file as a stream of words separated by spaces, tabs and line
// feeds. The end of the input is reported in-band as the end marker, the word
// made of the single byte 0xFF (a data byte 0xFF ends the input too). A word
// that runs into the end of the file with no whitespace after it is not
// returned: the end marker comes instead, so files read this way end with a
// line feed. A CR LF line end reads as a line feed.

#include <fstream>
#include <string>

class ASCIIParser {
public:
    static constexpr int kEndMarker = 0xFF;
    // Every caller reads into buffers of this size.
    static constexpr size_t kWordBufferSize = 30;

    ASCIIParser() = default;
    virtual ~ASCIIParser();
    ASCIIParser(const ASCIIParser&) = delete;
    ASCIIParser& operator=(const ASCIIParser&) = delete;

    // Stores the next word (or the end marker) in buffer as a C string and
    // returns buffer. A word longer than capacity - 1 characters is cut to
    // fit; the rest of it is read and dropped.
    virtual char* ReadWord(char* buffer, size_t capacity = kWordBufferSize);
    virtual const char* GetError() const { return error_.c_str(); }
    virtual bool Open(const char* fileName);
    virtual bool Close();

    bool IsOpen() const { return open_; }
    static bool IsEndMarker(const char* word)
    {
        return static_cast<unsigned char>(word[0]) == kEndMarker;
    }

private:
    int Peek();
    void Advance();

    std::string error_;
    std::string fileName_;
    std::ifstream stream_;
    std::filebuf* source_ = nullptr;
    bool open_ = false;
};
