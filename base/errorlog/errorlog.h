#pragma once
// The program's one record of internal failures and notable events:
// "ErrorLog.txt" in the working directory, started anew at every run.
// Every entry is appended whole or not at all (a full disk never leaves half
// of one). A log that cannot be written is told of once on standard error,
// and the program goes on; later entries are tried again.

// Creates or truncates the log and writes its opening line and rule.
// Ends the program with status 1 (nothing shown) if the file cannot be made.
void ErrorLogOpen();

// Appends a fatal entry, closes the log and ends the program with status 1.
[[noreturn]] void ErrorFatal(const char* message);

// Called by ErrorFatal once the entry is on disk, in place of ending the
// program with status 1; it must not return. The fuzz targets install one
// that aborts, so a fatal error counts as a crash there. nullptr: none.
using ErrorFatalHandler = void (*)(const char* message);
void SetErrorFatalHandler(ErrorFatalHandler handler);

// Appends a logged entry; it is in the file when this returns.
void ErrorLogged(const char* message);

// The time stamp of the log: "Wed Jun 23 20:52:44 2004\n" in local time.
// Exposed for tests.
void FormatLogTimeStamp(long long secondsSinceEpoch, char out[26]);
