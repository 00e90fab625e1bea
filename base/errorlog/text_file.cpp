/*
 * Copies text up to its terminating zero, putting '\r' before each '\n'.
 */
#include "text_file.h"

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
