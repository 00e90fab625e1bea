#include "runner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string Parse(std::vector<const char*> args, HeadlessOptions& options)
{
    args.insert(args.begin(), "zoetropica-headless");
    return ParseHeadlessArgs(static_cast<int>(args.size()), args.data(), options);
}

TEST(HeadlessArgs, EveryOptionIsTaken)
{
    HeadlessOptions o;
    ASSERT_EQ(Parse({"--dir", "/tmp/x", "--world", "Lake", "--rounds", "20000", "--seed", "4294967295",
                     "--save", "After", "--quiet"},
                    o),
              "");
    EXPECT_EQ(o.dir, "/tmp/x");
    EXPECT_EQ(o.start, HeadlessStart::Load);
    EXPECT_EQ(o.world, "Lake");
    EXPECT_EQ(o.rounds, 20000);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.save, "After");
    EXPECT_TRUE(o.quiet);

    ASSERT_EQ(Parse({}, o), "");
    EXPECT_EQ(o.start, HeadlessStart::AsProgram);
    EXPECT_FALSE(o.rounds.has_value());
    EXPECT_FALSE(o.seed.has_value());
    ASSERT_EQ(Parse({"--new", "--rounds", "0"}, o), "");
    EXPECT_EQ(o.start, HeadlessStart::New);
    EXPECT_EQ(o.rounds, 0);
    ASSERT_EQ(Parse({"--help"}, o), "");
    EXPECT_TRUE(o.help);
}

TEST(HeadlessArgs, BadArgumentsGiveOneClearLine)
{
    struct Case { std::vector<const char*> args; const char* says; };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--rounds"}, "--rounds needs"},
        {{"--rounds", "-5"}, "--rounds needs"},
        {{"--rounds", "12x"}, "--rounds needs"},
        {{"--seed", "4294967296"}, "--seed needs"},
        {{"--new", "--world", "A"}, "exclude each other"},
        {{"--world", "A", "--new"}, "exclude each other"},
        {{"--world", "../etc/passwd"}, "refused world name"},
        {{"--world", "sub/dir"}, "refused world name"},
        {{"--save", "..\\up"}, "refused save name"},
        {{"--save", "C:name"}, "refused save name"},
        {{"--dir"}, "--dir needs"},
    };
    for (const Case& c : cases) {
        HeadlessOptions o;
        const std::string line = Parse(c.args, o);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(HeadlessArgs, SummaryLineHasItsExactForm)
{
    EXPECT_EQ(FormatSummary(20000, 4.0, 5000000),
              "summary: rounds=20000 seconds=4.000 rounds_per_s=5000.0 mean_animals=250.0 "
              "ns_per_animal_round=800.0");
    EXPECT_EQ(FormatSummary(0, 0.0, 0),
              "summary: rounds=0 seconds=0.000 rounds_per_s=0.0 mean_animals=0.0 "
              "ns_per_animal_round=0.0");
}

} // namespace
