#include "text_file.h"

void WriteTextMode(std::FILE* stream, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n')
            std::fputc('\r', stream);
        std::fputc(*p, stream);
    }
}
