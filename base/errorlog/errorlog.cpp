#include "errorlog.h"

#include "text_file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char* const kLogName = "ErrorLog.txt";
std::FILE* logStream = nullptr;
ErrorFatalHandler fatalHandler = nullptr;

void WriteTimeStamp()
{
    char stamp[26];
    FormatLogTimeStamp(static_cast<long long>(std::time(nullptr)), stamp);
    WriteTextMode(logStream, stamp);
}

void WriteEntry(const char* marker, const char* message)
{
    if (logStream == nullptr) {
        // Reporting before the log was opened (a test, a tool): open it now so
        // the entry is not lost.
        logStream = std::fopen(kLogName, "ab");
        if (logStream == nullptr)
            std::_Exit(1);
    }
    WriteTextMode(logStream, marker);
    WriteTimeStamp();
    WriteTextMode(logStream, message);
}

} // namespace

void FormatLogTimeStamp(long long secondsSinceEpoch, char out[26])
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&t, &local);
    std::snprintf(out, 26, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday % 100, local.tm_hour % 100,
                  local.tm_min % 100, local.tm_sec % 100, (local.tm_year + 1900) % 10000);
}

void ErrorLogOpen()
{
    if (logStream != nullptr)
        std::fclose(logStream);
    logStream = std::fopen(kLogName, "wb");
    if (logStream == nullptr)
        std::_Exit(1);
    WriteTextMode(logStream, "ERROR LOG BEGINS: ");
    WriteTimeStamp();
    WriteTextMode(logStream, "==========================================");
    std::fflush(logStream);
}

void ErrorFatal(const char* message)
{
    WriteEntry("\n\n--> ERROR: ", message);
    std::fclose(logStream);
    logStream = nullptr;
    // Ends at once: no clean-up of the window, display mode or world. Lines a
    // program already printed are still delivered.
    std::fflush(nullptr);
    if (fatalHandler != nullptr)
        fatalHandler(message);
    std::_Exit(1);
}

void SetErrorFatalHandler(ErrorFatalHandler handler)
{
    fatalHandler = handler;
}

void ErrorLogged(const char* message)
{
    WriteEntry("\n\n--> LOGGED: ", message);
    std::fclose(logStream);
    logStream = std::fopen(kLogName, "ab");
    if (logStream == nullptr)
        std::_Exit(1);
}
