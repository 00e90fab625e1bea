#include "errorlog.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using ErrorLogTest = TempDirTest;

// "Wed Jun 23 20:52:44 2004" followed by CR LF.
const std::string kStamp = R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4}\r\n)";
const std::string kOpening = "ERROR LOG BEGINS: " + kStamp + std::string(42, '=');

TEST(ErrorLogTimeStamp, HasTheClassicFormWithLeadingZeros)
{
    setenv("TZ", "UTC", 1);
    tzset();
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
    EXPECT_EXIT(ErrorFatal("List: Deleting an invalid ID"), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::regex_match(ReadFileBytes("ErrorLog.txt"),
                                 std::regex(kOpening + "\r\n\r\n--> LOGGED: " + kStamp + "before" +
                                            "\r\n\r\n--> ERROR: " + kStamp +
                                            "List: Deleting an invalid ID")));
}

TEST_F(ErrorLogTest, UnwritableLogEndsWithStatusOne)
{
    std::filesystem::create_directory("ErrorLog.txt"); // cannot be opened as a file
    EXPECT_EXIT(ErrorLogOpen(), ::testing::ExitedWithCode(1), "");
}

} // namespace
