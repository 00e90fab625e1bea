/*
 * Checks the error log byte for byte: each test opens ErrorLog.txt in the current folder, makes
 * entries, reads the file back and matches it against patterns built from the opening and the time
 * stamp. Endings of the program are checked in child processes, so the test can go on to read what
 * they left. The last test moves to a small disk of its own and fills, frees and refills it, so
 * its steps depend on their order.
 */
#include "errorlog.h"
#include "full_disk.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using ErrorLogTest = TempDirTest;

// "Wed Jun 23 20:52:44 2004" followed by CR LF.
const std::string kStamp = R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4}\r\n)";
// No line end follows the rule, because each entry brings its own two CR LF pairs in front.
const std::string kOpening = "ERROR LOG BEGINS: " + kStamp + std::string(42, '=');

TEST(ErrorLogTimeStamp, HasTheClassicFormWithLeadingZeros)
{
    // The expected texts are in UTC, and tzset makes the C library take up the changed zone before
    // the first conversion.
    setenv("TZ", "UTC", 1);
    tzset();
    // Exactly enough: 24 characters, the newline and the terminating null.
    char stamp[26];
    FormatLogTimeStamp(1088023964, stamp); // 2004-06-23 20:52:44 UTC
    EXPECT_STREQ(stamp, "Wed Jun 23 20:52:44 2004\n");
    FormatLogTimeStamp(0, stamp);
    EXPECT_STREQ(stamp, "Thu Jan 01 00:00:00 1970\n");
}

TEST_F(ErrorLogTest, QuietRunLeavesOnlyTheOpeningLineAndRule)
{
    ErrorLogOpen();
    ErrorLogOpen(); // a second start truncates
    // regex_match must cover the whole file, so a second opening left behind the first would fail
    // here.
    EXPECT_TRUE(std::regex_match(ReadFileBytes("ErrorLog.txt"), std::regex(kOpening)));
}

TEST_F(ErrorLogTest, LoggedEntryIsOnDiskWhileTheProgramGoesOn)
{
    ErrorLogOpen();
    ErrorLogged("Total Extinction Event!");
    EXPECT_TRUE(std::regex_match(ReadFileBytes("ErrorLog.txt"),
                                 std::regex(kOpening + "\r\n\r\n--> LOGGED: " + kStamp +
                                            "Total Extinction Event!")));
    ErrorLogged("World reached session Max!");
    EXPECT_TRUE(std::regex_search(ReadFileBytes("ErrorLog.txt"),
                                  std::regex("Event!\r\n\r\n--> LOGGED: " + kStamp +
                                             "World reached session Max!$")));
}

TEST_F(ErrorLogTest, FatalEntryIsLastAndEndsWithStatusOne)
{
    ErrorLogOpen();
    ErrorLogged("before");
    // The call runs in a child process, whose writes to the file remain for the check below.
    EXPECT_EXIT(ErrorFatal("List: Deleting an invalid ID"), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::regex_match(ReadFileBytes("ErrorLog.txt"),
                                 std::regex(kOpening + "\r\n\r\n--> LOGGED: " + kStamp + "before" +
                                            "\r\n\r\n--> ERROR: " + kStamp +
                                            "List: Deleting an invalid ID")));
}

TEST_F(ErrorLogTest, UnwritableLogEndsWithStatusOne)
{
    // Opening a directory for writing fails even for root, which a file without write permission
    // would not ensure.
    std::filesystem::create_directory("ErrorLog.txt"); // cannot be opened as a file
    EXPECT_EXIT(ErrorLogOpen(), ::testing::ExitedWithCode(1), "");
}

using ErrorLogFullDisk = FullDiskTest;

TEST_F(ErrorLogFullDisk, EntriesTheDiskCannotHoldAreLeftOutWholeAndToldOnceThenTheLogGoesOn)
{
    const std::string refused = MountDisk("16k");
    if (!refused.empty())
        GTEST_SKIP() << refused;
    std::filesystem::current_path(Disk());
    ErrorLogOpen();
    ErrorLogged("before");
    const std::string before = ReadFileBytes("ErrorLog.txt");
    FillDisk();
    // Longer than the room left in the log's last page: the disk takes a
    // part of it before it is full.
    const std::string large = std::string(6000, 'x') + " end";
    ::testing::internal::CaptureStderr();
    ErrorLogged(large.c_str());
    ErrorLogged(large.c_str());
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Neither failed attempt may leave a trace, so the part the disk did take has to be gone
    // again.
    EXPECT_EQ(ReadFileBytes("ErrorLog.txt"), before) << "no part of an entry";
    const std::string telling = "ErrorLog.txt cannot be written (No space left on device): entries that do not fit "
                                "are lost; the first: " + large + "\n";
    EXPECT_EQ(told, telling) << "told once, not per entry";

    std::filesystem::remove(Disk() / "filler");
    ErrorLogged("after");
    // "after" must follow "before" directly, with no gap or remnant where the two lost entries
    // would have stood.
    EXPECT_TRUE(std::regex_match(ReadFileBytes("ErrorLog.txt"),
                                 std::regex(kOpening + "\r\n\r\n--> LOGGED: " + kStamp + "before" +
                                            "\r\n\r\n--> LOGGED: " + kStamp + "after")));
    // The last word of a program the full log cannot hold still reaches
    // standard error, although the log's failure was told already.
    FillDisk();
    EXPECT_EXIT(ErrorFatal(large.c_str()), ::testing::ExitedWithCode(1),
                "ErrorLog.txt could not hold the fatal error: x+ end");
}

} // namespace
