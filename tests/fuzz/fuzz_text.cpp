// A text file's bytes through the engine's word reader, with the buffer
// sizes its callers use and smaller ones: every word fits its buffer and the
// end marker comes after at most one word per byte.
#include "ascii_parser.h"
#include "fuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        EnterFuzzFolder();
        return true;
    }();
    (void)ready;
    WriteFuzzInput("input.txt", data, size);
    for (const size_t capacity : {ASCIIParser::kWordBufferSize, size_t{2}, size_t{7}}) {
        ASCIIParser parser;
        if (!parser.Open("input.txt"))
            FuzzFailure("the input file does not open");
        char word[ASCIIParser::kWordBufferSize];
        size_t words = 0;
        while (!ASCIIParser::IsEndMarker(parser.ReadWord(word, capacity))) {
            if (std::strlen(word) >= capacity)
                FuzzFailure("a word overflowed its buffer");
            if (++words > size + 1)
                FuzzFailure("the reader does not come to the end of the input");
        }
        parser.Close();
    }
    return 0;
}
