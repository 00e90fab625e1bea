#include "text_file.h"

void WriteTextMode(std::FILE* stream, const char* text)
{
    std::fputs(TextModeBytes(text).c_str(), stream);
}

std::string TextModeBytes(const char* text)
{
    std::string bytes;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n')
            bytes += '\r';
        bytes += *p;
    }
    return bytes;
}
