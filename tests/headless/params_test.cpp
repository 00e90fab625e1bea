// Parameters from the command line and from text files: every name and range,
// the text file's syntax and its errors, and the exact round trip between
// the text form and the stored record.
#include "byte_codec.h"
#include "param_text.h"
#include "runner.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Puts a program name in front, since argument 0 is not an option, and returns the parser's
// message, which is empty on success. The list is taken by value, so the caller's stays as it was.
std::string Parse(std::vector<const char*> args, HeadlessOptions& options)
{
    args.insert(args.begin(), "zoetropica-headless");
    return ParseHeadlessArgs(static_cast<int>(args.size()), args.data(), options);
}

// The record in its stored form. Tests compare these bytes or look at a field by its offset, which
// also checks where the encoder puts it.
std::string Encoded(const WorldParams& p)
{
    std::string bytes(kWorldParamsBytes, '\0');
    EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

WorldParams Defaults()
{
    WorldParams p;
    SetCompiledInDefaults(p);
    return p;
}

// Decides how a stored value is read, how its range is worded and which bad values are tried. A
// flag is stored as a whole number; a rate is a 4-byte float.
enum class Kind { Whole, Flag, Rate };

// The record's fields with their stored offsets and the ranges they accept,
// written out from the record's description rather than taken from the
// program's table.
struct NumberField {
    const char* name;
    // Counted in bytes from the start of the encoded record, not of the struct in memory.
    size_t offset;
    Kind kind;
    // Both bounds are themselves accepted values. A double holds 2147483647 exactly, so one type
    // serves whole numbers and rates.
    double min, max;
};
// The gap between 44 and 288 belongs to the three name fields, 80 bytes each, at 48, 128 and 208;
// NameFieldsStayInsideTheDataDirectory covers them.
const NumberField kNumberFields[] = {
    {"GraphicsUpdate", 0, Kind::Whole, 1, 100000},
    {"WorldSizeX", 4, Kind::Whole, 500, 100000},
    {"WorldSizeY", 8, Kind::Whole, 500, 100000},
    {"NumEnergySources", 12, Kind::Whole, 0, 50},
    {"PlantGrowPeriod", 16, Kind::Whole, 1, 100},
    {"StartNumPlants", 20, Kind::Whole, 0, 100000},
    {"PlantHeadStart", 24, Kind::Whole, 0, 10000},
    {"StartNumAnimals", 28, Kind::Whole, 0, 4000},
    {"StartNumCorpses", 32, Kind::Whole, 0, 40000},
    {"StartNumBlocks", 36, Kind::Whole, 0, 5000},
    {"SessionMaxTimesteps", 40, Kind::Whole, 0, 2147483647},
    {"NumSessions", 44, Kind::Whole, 0, 2147483647},
    {"CreateLogFile", 288, Kind::Flag, 0, 1},
    {"ImportAnimals", 292, Kind::Flag, 0, 1},
    {"ExportAnimals", 296, Kind::Flag, 0, 1},
    {"PlantFoodMult", 300, Kind::Whole, 0, 10000},
    {"StructMutationRate", 304, Kind::Rate, 0, 1},
    {"NodeMutationRate", 308, Kind::Rate, 0, 1},
    {"ConnMutationRate", 312, Kind::Rate, 0, 1},
    {"BodyMutationRate", 316, Kind::Rate, 0, 1},
    {"HerbivoresOnly", 320, Kind::Flag, 0, 1},
    {"AllowSpeciation", 324, Kind::Flag, 0, 1},
    {"LeaveCorpses", 328, Kind::Flag, 0, 1},
    {"AllPlantsEdible", 332, Kind::Flag, 0, 1},
};

std::string Text(double v)
{
    char text[32];
    // Ten significant digits are needed to write 2147483647 in full; plain %g would shorten it to
    // 2.14748e+09, which is not that number.
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Builds the wording expected in messages from this test's own table, so a wrong bound in the
// program shows up in the text as well.
std::string RangeText(const NumberField& f)
{
    switch (f.kind) {
    case Kind::Flag: return "0 or 1";
    case Kind::Rate: return "a number from " + Text(f.min) + " to " + Text(f.max);
    case Kind::Whole: return "a whole number from " + Text(f.min) + " to " + Text(f.max);
    }
    return {};
}

// The value stored at the field's offset after `--set NAME=value`.
double StoredAfterSet(const NumberField& f, const std::string& value)
{
    WorldParams p = Defaults();
    EXPECT_EQ(ApplyParamSetting(p, std::string(f.name) + "=" + value), "") << f.name;
    const std::string bytes = Encoded(p);
    // Reads from the encoded bytes instead of a struct member, so a name tied to the wrong field
    // is caught: the value would turn up at another offset.
    ByteReader r{reinterpret_cast<const uint8_t*>(bytes.data()) + f.offset};
    return f.kind == Kind::Rate ? static_cast<double>(r.F32()) : static_cast<double>(r.I32());
}

TEST(HeadlessParams, EveryNumberFieldTakesItsRangeAndRefusesWhatLiesOutside)
{
    for (const NumberField& f : kNumberFields) {
        const bool rate = f.kind == Kind::Rate;
        // Good values land in the right field, whatever the letter case.
        for (const double good : {f.min, f.max, rate ? 0.25 : std::floor((f.min + f.max) / 2)}) {
            // The middle value is rounded down because whole-number fields refuse fractions: for
            // GraphicsUpdate, (1 + 100000) / 2 = 50000.5 becomes 50000. The rates tried, 0, 0.25
            // and 1, are exact in a float, so they can be compared with ==.
            HeadlessOptions o;
            const std::string setting = std::string(f.name) + "=" + Text(good);
            EXPECT_EQ(Parse({"--set", setting.c_str()}, o), "") << setting;
            EXPECT_EQ(o.start, HeadlessStart::New) << "--set makes a new world";
            EXPECT_EQ(StoredAfterSet(f, Text(good)), rate ? static_cast<float>(good) : good) << setting;
        }
        std::string lower = f.name;
        // The cast matters because std::tolower is undefined for negative values other than EOF,
        // and a plain char may be negative.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        HeadlessOptions o;
        EXPECT_EQ(Parse({"--set", (lower + "=" + Text(f.min)).c_str()}, o), "") << lower;

        // One past each bound, and what is not a number of that kind.
        const double step = rate ? 0.01 : 1;
        // For SessionMaxTimesteps the value past the upper bound is 2147483648, which does not fit
        // a 32-bit int, so it has to be refused rather than wrapped to a negative number. "12x"
        // catches a parser that stops at the first bad character and keeps the 12.
        std::vector<std::string> bad = {Text(f.min - step), Text(f.max + step), "x", "", "12x", "nan"};
        if (!rate)
            bad.emplace_back("1.5");
        for (const std::string& value : bad) {
            const std::string setting = std::string(f.name) + "=" + value;
            const std::string problem = Parse({"--set", setting.c_str()}, o);
            // The message must give the name in the table's spelling, followed by the range.
            EXPECT_NE(problem.find(std::string(f.name) + " takes " + RangeText(f)), std::string::npos)
                << setting << ": " << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos);
        }
    }
}

TEST(HeadlessParams, NameFieldsStayInsideTheDataDirectory)
{
    struct Case { const char* setting; size_t offset; bool good; };
    // A name field has 80 bytes, one of them for the terminator, so 79 characters is the longest
    // name that fits.
    const std::string longest(79, 'n');
    const std::string tooLong(80, 'n');
    // The cases below keep pointers into these strings, so they need names of their own that last
    // until the loop ends.
    const std::string longestWorld = "WorldName=" + longest;
    const std::string tooLongWorld = "WorldName=" + tooLong;
    // DataDirName may lead through subfolders, while WorldName must be a single name: "runs/data"
    // passes and "sub/Lake" does not. A backslash is tried as a separator too, whatever the
    // platform.
    const Case cases[] = {
        {"DataDirName=Runs", 48, true},
        {"DataDirName=runs/data", 48, true},
        {"DataDirName=../up", 48, false},
        {"DataDirName=/etc", 48, false},
        {"DataDirName=", 48, false},
        {"worldname=Lake Two", 128, true},
        {longestWorld.c_str(), 128, true},
        {tooLongWorld.c_str(), 128, false},
        {"WorldName=sub/Lake", 128, false},
        {"WorldName=..", 128, false},
        {"WorldName=C:Lake", 128, false},
        {"PondName=Shared", 208, true},
        {"PondName=..\\Shared", 208, false},
    };
    for (const Case& c : cases) {
        HeadlessOptions o;
        const std::string problem = Parse({"--set", c.setting}, o);
        EXPECT_EQ(problem.empty(), c.good) << c.setting << ": " << problem;
        if (!c.good) {
            EXPECT_NE(problem.find("takes a "), std::string::npos) << problem;
            EXPECT_NE(problem.find("of 1 to 79 characters"), std::string::npos) << problem;
            // A refused setting stores nothing to look at, so the rest is for good ones.
            continue;
        }
        WorldParams p = Defaults();
        ASSERT_EQ(ApplyParamSetting(p, c.setting), "");
        const std::string bytes = Encoded(p);
        const std::string value = std::string(c.setting).substr(std::string(c.setting).find('=') + 1);
        // One character more than the value is compared, so the terminator must follow at once and
        // no end of the default name may show behind a shorter one.
        EXPECT_EQ(bytes.substr(c.offset, value.size() + 1), value + '\0') << c.setting;
    }
}

TEST(HeadlessParams, UnknownNamesAndMalformedSettingsAreRefused)
{
    struct Case { std::vector<const char*> args; const char* says; };
    // The clash with --world is tried in both orders, so the parser cannot rely on having seen
    // --world first.
    const Case cases[] = {
        {{"--set", "WorldSize=700"}, "there is no parameter 'WorldSize'"},
        {{"--set", "WorldSizeX"}, "is not NAME=VALUE"},
        {{"--set"}, "--set needs NAME=VALUE"},
        {{"--params"}, "--params needs a file"},
        {{"--out"}, "--out needs a folder"},
        {{"--world", "Lake", "--set", "WorldSizeX=700"}, "cannot change the loaded world"},
        {{"--params", "p.txt", "--world", "Lake"}, "cannot change the loaded world"},
    };
    for (const Case& c : cases) {
        HeadlessOptions o;
        const std::string problem = Parse(c.args, o);
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    HeadlessOptions o;
    ASSERT_EQ(Parse({"--params", "a.txt", "--set", "WorldSizeX=600", "--params", "b.txt",
                     "--print-params", "--write-defaults", "--out", "runs/1"},
                    o),
              "");
    // Files and settings share one list in the order given, here file, setting, file. The size is
    // asserted because the lines below index into it.
    ASSERT_EQ(o.paramSources.size(), 3u);
    EXPECT_TRUE(o.paramSources[0].isFile);
    EXPECT_EQ(o.paramSources[1].text, "WorldSizeX=600");
    EXPECT_EQ(o.paramSources[2].text, "b.txt");
    EXPECT_TRUE(o.printParams);
    EXPECT_TRUE(o.writeDefaults);
    EXPECT_EQ(o.out, "runs/1");
}

TEST(HeadlessParams, TheTableChecksWholeRecords)
{
    // The built-in defaults lie inside every range.
    EXPECT_EQ(ParamsProblem(Defaults()), "");
    WorldParams p = Defaults();
    // Two fields are wrong, but the whole message is compared: just the first one in record order
    // is reported.
    p.WorldSizeY = 20;
    p.LeaveCorpses = 2;
    EXPECT_EQ(ParamsProblem(p), "WorldSizeY is 20; it takes a whole number from 500 to 100000");
    p = Defaults();
    p.BodyMutationRate = std::nanf("");
    // NaN compares false with both bounds, so a test for "below min or above max" would let it
    // through. rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(ParamsProblem(p).rfind("BodyMutationRate is nan; it takes a number from 0 to 1", 0), 0u)
        << ParamsProblem(p);
    p = Defaults();
    // The field is filled to its last byte, so the check has to stop at the field's size and not
    // look for a terminator beyond it.
    std::memset(p.PondName, 'p', sizeof p.PondName); // no terminator
    EXPECT_EQ(ParamsProblem(p).rfind("PondName is '", 0), 0u) << ParamsProblem(p);
    p = Defaults();
    std::strcpy(p.DataDirName, "../elsewhere");
    EXPECT_NE(ParamsProblem(p).find("DataDirName is '../elsewhere'; it takes a folder below"),
              std::string::npos);
}

TEST(HeadlessParams, TextFilesTakeCommentsBlankLinesQuotesAndLineEnds)
{
    WorldParams p = Defaults();
    // A '#' ends an unquoted value, and the spaces before it are dropped: "Lake # two" gives
    // "Lake". Inside quotes it is an ordinary character. The backslashes are doubled for C++; the
    // parser sees \"shared\", \x01 and runs\\data.
    const std::string text = "# a small lake\r\n"
                             "\n"
                             "  worldsizex = 800   # wider\r\n"
                             "WorldSizeY=900\n"
                             "\t\n"
                             "WorldName = Lake # two\n"
                             "PondName = \"Pond #2, \\\"shared\\\" \\x01\"  # quoted\n"
                             "DataDirName = \"runs\\\\data\"\n"
                             "StructMutationRate = 0.125\n"
                             "CreateLogFile = 1"; // no line end at the end
    ASSERT_EQ(ApplyParamsText(p, text, "lake.txt"), "");
    EXPECT_EQ(p.WorldSizeX, 800);
    EXPECT_EQ(p.WorldSizeY, 900);
    EXPECT_STREQ(p.WorldName, "Lake");
    EXPECT_STREQ(p.PondName, "Pond #2, \"shared\" \x01");
    EXPECT_STREQ(p.DataDirName, "runs\\data");
    // 0.125 is a power of two and exact in a float, so == is enough.
    EXPECT_EQ(p.StructMutationRate, 0.125f);
    EXPECT_EQ(p.CreateLogFile, 1);
    EXPECT_EQ(p.StartNumAnimals, 250) << "fields not named keep their values";
}

TEST(HeadlessParams, TextFileErrorsNameTheFileAndLine)
{
    struct Case { const char* text; const char* says; };
    const Case cases[] = {
        {"WorldSizeX = 800\nWorldSizeY 800\n", "p.txt:2: expected NAME = VALUE"},
        {"\n\n# fine\nSizeX = 800\n", "p.txt:4: there is no parameter 'SizeX'"},
        {"WorldSizeX = 800\nWorldSizeY = 80\n", "p.txt:2: WorldSizeY takes a whole number from 500"},
        {"= 800\n", "p.txt:1: expected NAME = VALUE"},
        {"WorldName = \"Lake\n", "p.txt:1: a quote that does not close"},
        {"WorldName = \"Lake\" Two\n", "p.txt:1: text after the closing quote"},
        {"WorldName = \"La\\ke\"\n", "p.txt:1: an unknown escape"},
        {"LeaveCorpses = yes\n", "p.txt:1: LeaveCorpses takes 0 or 1, not 'yes'"},
    };
    for (const Case& c : cases) {
        WorldParams p = Defaults();
        const std::string problem = ApplyParamsText(p, c.text, "p.txt");
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.text << " -> " << problem;
    }
}

TEST(HeadlessParams, TextAndRecordRoundTripBitForBit)
{
    WorldParams odd = Defaults();
    odd.WorldSizeX = 100000;
    odd.SessionMaxTimesteps = 2147483647;
    odd.StructMutationRate = 0.1f;      // no short decimal is exactly this float
    odd.NodeMutationRate = 1e-7f;
    odd.ConnMutationRate = 0.333333343f;
    odd.BodyMutationRate = 1.0f;
    // The leading space, the quotes, the '#' and the unprintable last byte would each be lost or
    // misread in an unquoted value, so the writer has to quote and escape them.
    std::strcpy(odd.WorldName, " Lake, \"two\" # \x7f");
    // 79 characters and the terminator fill the field exactly.
    std::strcpy(odd.PondName, std::string(79, 'p').c_str());
    std::strcpy(odd.DataDirName, "runs\\data dir");

    for (const WorldParams& record : {Defaults(), odd}) {
        const std::string text = FormatParamsText(record);
        WorldParams back;
        std::memset(&back, 0x5a, sizeof back); // every byte must come from the text
        ASSERT_EQ(ApplyParamsText(back, text, "printed"), "") << text;
        // ApplyParamsText leaves unnamed fields alone, so a field missing from the text would
        // still hold 0x5a bytes here. The whole encoded record is compared, including what lies
        // behind each name's terminator.
        EXPECT_EQ(Encoded(back), Encoded(record)) << text;
        EXPECT_EQ(FormatParamsText(back), text);
    }
    // One line a field, in record order.
    const std::string text = FormatParamsText(Defaults());
    // 24 number fields and 3 names make 27 lines; the remaining one stands before GraphicsUpdate,
    // which is why the search below can begin with a line end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 28);
    EXPECT_NE(text.find("\nGraphicsUpdate = 1\nWorldSizeX = 1700\n"), std::string::npos);
    EXPECT_NE(text.find("\nStructMutationRate = 0.05\n"), std::string::npos);
    EXPECT_NE(text.find("\nAllPlantsEdible = 1\n"), std::string::npos);
}

} // namespace
