#include "errorlog.h"

#include "safe_file.h"
#include "text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const char* const kLogName = "ErrorLog.txt";
std::FILE* logStream = nullptr;
ErrorFatalHandler fatalHandler = nullptr;
// Told once on standard error: the log is the channel every other failure
// is reported through, so its own failure has nowhere else to go.
bool logFailureTold = false;

std::string TimeStamp()
{
    char stamp[26];
    FormatLogTimeStamp(static_cast<long long>(std::time(nullptr)), stamp);
    return TextModeBytes(stamp);
}

// The log opened for appending, truncated first when `fresh`; nullptr when
// it cannot be opened.
std::FILE* OpenLog(bool fresh)
{
    const int fd = ::open(kLogName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (fresh ? O_TRUNC : 0), 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "ab");
    if (stream == nullptr)
        ::close(fd);
    return stream;
}

// Adds `bytes` to the log whole or not at all; false when it cannot take
// them (a full disk), with errno telling why.
bool Append(const std::string& bytes)
{
    if (logStream == nullptr)
        logStream = OpenLog(false);
    return logStream != nullptr && AppendWhole(logStream, bytes);
}

// A log that cannot take an entry is told of once, with the entry it lost,
// and the program goes on (later entries are tried again). A fatal error
// the log lost is always told: it is the program's last word.
void TellLost(int error, const char* message, bool fatal)
{
    if (!logFailureTold)
        std::fprintf(stderr, "%s cannot be written (%s): entries that do not fit are lost; the first: %s\n",
                     kLogName, std::strerror(error), message);
    else if (fatal)
        std::fprintf(stderr, "%s could not hold the fatal error: %s\n", kLogName, message);
    logFailureTold = true;
}

void WriteEntry(const char* marker, const char* message, bool fatal)
{
    // Reporting before the log was opened (a test, a tool) opens it then, so
    // the entry is not lost.
    if (!Append(TextModeBytes(marker) + TimeStamp() + TextModeBytes(message)))
        TellLost(errno, message, fatal);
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
    logStream = OpenLog(true);
    if (logStream == nullptr)
        std::_Exit(1);
    if (!Append(TextModeBytes("ERROR LOG BEGINS: ") + TimeStamp() + std::string(42, '=')))
        TellLost(errno, "the log's opening line", false);
}

void ErrorFatal(const char* message)
{
    WriteEntry("\n\n--> ERROR: ", message, true);
    if (logStream != nullptr)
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
    WriteEntry("\n\n--> LOGGED: ", message, false);
}
