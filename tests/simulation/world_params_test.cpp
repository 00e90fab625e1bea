/*
 * Checks the world parameters as a record with compiled-in values, as a fixed stored form of 336
 * bytes, and as the defaults file that World_SaveDefaults writes and World_LoadDefaults reads.
 * Most of the loading tests write an encoded record to disk, whole, cut or damaged, and compare
 * what comes back. The file's directory is taken from the process-wide World_Header(), so the
 * fixture resets that record before each test. Messages about replaced values are looked up in
 * ErrorLog.txt.
 */
#include "byte_codec.h"
#include "errorlog.h"
#include "machine_memory.h"
#include "temp_dir.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct WorldParamsTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The header outlives a test, and some tests change its DataDirName; without this reset
        // the next one would look for its file in the wrong directory.
        SetCompiledInDefaults(World_Header().params);
        std::filesystem::create_directory("DataDir");
    }
    // The tests compare records in this form, which covers all stored fields at once and also
    // works for a NaN, which never equals itself as a float.
    static std::string Encoded(const WorldParams& p)
    {
        std::string bytes(kWorldParamsBytes, '\0');
        EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
    // The four bytes from offset on must lie within the string; nothing here checks that.
    static int32_t I32At(const std::string& bytes, size_t offset)
    {
        ByteReader r{reinterpret_cast<const uint8_t*>(bytes.data()) + offset};
        return r.I32();
    }
};

TEST_F(WorldParamsTest, CompiledInDefaultsDescribeTheStandardWorld)
{
    WorldParams p;
    // Fills the record with a pattern first, so a field that SetCompiledInDefaults forgot would
    // show up instead of passing by a lucky zero.
    std::memset(&p, 0x5a, sizeof p);
    SetCompiledInDefaults(p);
    EXPECT_EQ(p.GraphicsUpdate, 1);
    EXPECT_EQ(p.WorldSizeX, 1700);
    EXPECT_EQ(p.WorldSizeY, 1700);
    EXPECT_EQ(p.NumEnergySources, 5);
    EXPECT_EQ(p.PlantGrowPeriod, 1);
    EXPECT_EQ(p.StartNumPlants, 1000);
    EXPECT_EQ(p.PlantHeadStart, 2000);
    EXPECT_EQ(p.StartNumAnimals, 250);
    EXPECT_EQ(p.StartNumCorpses, 1000);
    EXPECT_EQ(p.StartNumBlocks, 75);
    EXPECT_EQ(p.SessionMaxTimesteps, 10000000);
    EXPECT_EQ(p.NumSessions, 10);
    EXPECT_STREQ(p.DataDirName, "DataDir");
    EXPECT_STREQ(p.WorldName, "DefaultWorld");
    EXPECT_STREQ(p.PondName, "DefaultPond");
    EXPECT_EQ(p.CreateLogFile, 0);
    EXPECT_EQ(p.ImportAnimals, 1);
    EXPECT_EQ(p.ExportAnimals, 1);
    EXPECT_EQ(p.PlantFoodMult, 500);
    EXPECT_FLOAT_EQ(p.StructMutationRate, 0.05f);
    EXPECT_FLOAT_EQ(p.NodeMutationRate, 0.05f);
    EXPECT_FLOAT_EQ(p.ConnMutationRate, 0.05f);
    EXPECT_FLOAT_EQ(p.BodyMutationRate, 0.05f);
    EXPECT_EQ(p.HerbivoresOnly, 0);
    EXPECT_EQ(p.AllowSpeciation, 1);
    EXPECT_EQ(p.LeaveCorpses, 1);
    EXPECT_EQ(p.AllPlantsEdible, 1);
}

TEST_F(WorldParamsTest, StoredFormPlacesEveryFieldAtItsOffset)
{
    WorldParams p;
    SetCompiledInDefaults(p);
    p.GraphicsUpdate = -7;
    // Four different bytes, so a wrong byte order can't go unnoticed.
    p.NumSessions = 0x01020304;
    p.AllPlantsEdible = 0;
    p.StructMutationRate = 0.25f;
    const std::string bytes = Encoded(p);
    ASSERT_EQ(bytes.size(), 336u);
    EXPECT_EQ(I32At(bytes, 0), -7);
    EXPECT_EQ(I32At(bytes, 4), 1700);
    EXPECT_EQ(bytes.substr(44, 4), std::string("\x04\x03\x02\x01", 4)); // little-endian
    EXPECT_EQ(bytes.substr(48, 8), std::string("DataDir\0", 8));
    // A name takes 80 bytes and the rest is zero: 7 letters and 73 zeros. The three names
    // therefore start at 48, 128 and 208, and the numbers resume at 288.
    EXPECT_EQ(bytes.substr(48, 80), std::string("DataDir") + std::string(73, '\0'));
    EXPECT_EQ(bytes.substr(128, 13), std::string("DefaultWorld\0", 13));
    EXPECT_EQ(bytes.substr(208, 12), std::string("DefaultPond\0", 12));
    EXPECT_EQ(I32At(bytes, 288), 0); // CreateLogFile
    EXPECT_EQ(I32At(bytes, 300), 500); // PlantFoodMult
    // 0.25f has the bits 0x3e800000. The explicit length is needed because the first byte is zero
    // and would otherwise end the string.
    EXPECT_EQ(bytes.substr(304, 4), std::string("\x00\x00\x80\x3e", 4)); // 0.25f
    EXPECT_EQ(I32At(bytes, 324), 1); // AllowSpeciation
    EXPECT_EQ(I32At(bytes, 332), 0); // AllPlantsEdible

    WorldParams back;
    DecodeWorldParams(reinterpret_cast<const uint8_t*>(bytes.data()), back);
    EXPECT_EQ(Encoded(back), bytes);

    // Three 4-byte numbers come before the parameters in the stored header, so these begin at
    // offset 12.
    WorldHeader h{3, 4, 5, p};
    std::string header(kWorldHeaderBytes, '\0');
    EncodeWorldHeader(h, reinterpret_cast<uint8_t*>(header.data()));
    EXPECT_EQ(I32At(header, 0), 3);
    EXPECT_EQ(I32At(header, 8), 5);
    EXPECT_EQ(header.substr(12), bytes);
    WorldHeader hb{};
    DecodeWorldHeader(reinterpret_cast<const uint8_t*>(header.data()), hb);
    EXPECT_EQ(hb.Timestep, 4);
    EXPECT_EQ(Encoded(hb.params), bytes);
}

TEST_F(WorldParamsTest, DefaultsFileRoundTripsAndDeletingItRestoresTheCompiledIn)
{
    WorldParams p;
    SetCompiledInDefaults(p);
    p.WorldSizeX = p.WorldSizeY = 800;
    std::strcpy(p.WorldName, "Lake");
    p.CreateLogFile = 1;
    World_SaveDefaults(p);
    // The file is the bare stored form, with nothing before or after it.
    EXPECT_EQ(ReadFileBytes("DataDir/ParamDefaults.prm"), Encoded(p));

    WorldParams loaded;
    World_LoadDefaults(loaded);
    EXPECT_EQ(Encoded(loaded), Encoded(p));

    std::filesystem::remove("DataDir/ParamDefaults.prm");
    // The record still holds the values of the "Lake" file here, so equality with the defaults
    // shows that a missing file resets the fields rather than leaving them alone.
    World_LoadDefaults(loaded);
    WorldParams defaults;
    SetCompiledInDefaults(defaults);
    EXPECT_EQ(Encoded(loaded), Encoded(defaults));
}

TEST_F(WorldParamsTest, ShortLongAndUnterminatedFilesAreReadSafely)
{
    WorldParams defaults;
    SetCompiledInDefaults(defaults);
    WorldParams other = defaults;
    other.GraphicsUpdate = 9;
    other.WorldSizeX = 900;
    // Needs three bytes, so cutting the field in half changes it: the low two bytes 0x1325 (4901)
    // land on the default 1700, whose upper bytes are zero, and 4901 is what loads.
    other.WorldSizeY = 0x11325;
    other.AllPlantsEdible = 0;
    const std::string full = Encoded(other);

    // AllPlantsEdible is the last stored field, so it turns 0 only if the file was read to its
    // end; a shorter file leaves the default 1.
    struct Case { std::string file; int32_t sizeX, sizeY, edible; };
    const Case cases[] = {
        {full.substr(0, 8), 900, 1700, 1},    // only the first two fields
        {full.substr(0, 10), 900, 0x1325, 1}, // half a field: its low bytes only
        {"", 1700, 1700, 1},
        {full + "trailing bytes", 900, 0x11325, 0},
    };
    for (const Case& c : cases) {
        WriteFileBytes("DataDir/ParamDefaults.prm", c.file);
        WorldParams p;
        World_LoadDefaults(p);
        EXPECT_EQ(p.WorldSizeX, c.sizeX) << c.file.size();
        EXPECT_EQ(p.WorldSizeY, c.sizeY) << c.file.size();
        EXPECT_EQ(p.AllPlantsEdible, c.edible) << c.file.size();
        EXPECT_STREQ(p.PondName, "DefaultPond");
    }

    // A name field with no terminator is cut at its 80th byte.
    std::string unterminated = full;
    // Bytes 128 to 207 are the whole WorldName field. Loading keeps 79 letters and uses the last
    // byte for the terminator, so PondName, which follows directly, is not drawn into the name.
    for (size_t i = 128; i < 208; ++i)
        unterminated[i] = 'W';
    WriteFileBytes("DataDir/ParamDefaults.prm", unterminated);
    WorldParams p;
    World_LoadDefaults(p);
    EXPECT_EQ(std::string(p.WorldName), std::string(79, 'W'));
    EXPECT_STREQ(p.PondName, "DefaultPond");
}

TEST_F(WorldParamsTest, FieldsOutOfTheirRangeTakeTheBuiltInValueAndAreLogged)
{
    // Each case damages one field of an otherwise good file.
    struct Case {
        const char* what;
        void (*damage)(WorldParams&);
        bool replaced; // false: the value is in range and kept
        // The start of the message expected after the common prefix; null for a value that is
        // kept, since nothing may be logged then.
        const char* logged;
    };
    // Limits are tested from both sides where it matters: 50 energy sources and 40000 corpses are
    // kept, 51 and 40001 are replaced.
    const Case cases[] = {
        {"51 energy sources", [](WorldParams& p) { p.NumEnergySources = 51; }, true, "NumEnergySources 51"},
        {"-3 energy sources", [](WorldParams& p) { p.NumEnergySources = -3; }, true, "NumEnergySources -3"},
        {"1000 energy sources", [](WorldParams& p) { p.NumEnergySources = 1000; }, true, "NumEnergySources 1000"},
        {"drawing period 0", [](WorldParams& p) { p.GraphicsUpdate = 0; }, true, "GraphicsUpdate 0"},
        {"drawing period -5", [](WorldParams& p) { p.GraphicsUpdate = -5; }, true, "GraphicsUpdate -5"},
        {"2e9 plants", [](WorldParams& p) { p.StartNumPlants = 2000000000; }, true, "StartNumPlants"},
        {"2e9 blocks", [](WorldParams& p) { p.StartNumBlocks = 2000000000; }, true, "StartNumBlocks"},
        {"2e9 animals", [](WorldParams& p) { p.StartNumAnimals = 2000000000; }, true, "StartNumAnimals"},
        {"corpses beyond the capacity", [](WorldParams& p) { p.StartNumCorpses = 40001; }, true, "StartNumCorpses 40001"},
        {"grow period 0", [](WorldParams& p) { p.PlantGrowPeriod = 0; }, true, "PlantGrowPeriod 0"},
        {"world of 499", [](WorldParams& p) { p.WorldSizeY = 499; }, true, "WorldSizeY 499"},
        {"flag 2", [](WorldParams& p) { p.LeaveCorpses = 2; }, true, "LeaveCorpses 2"},
        {"negative sessions", [](WorldParams& p) { p.NumSessions = -1; }, true, "NumSessions -1"},
        {"rate NaN", [](WorldParams& p) { p.BodyMutationRate = std::nanf(""); }, true, "BodyMutationRate"},
        {"rate 2", [](WorldParams& p) { p.NodeMutationRate = 2.0f; }, true, "NodeMutationRate"},
        {"world name ../../x", [](WorldParams& p) { std::strcpy(p.WorldName, "../../x"); }, true, "WorldName \"../../x\""},
        {"pond name a\\b", [](WorldParams& p) { std::strcpy(p.PondName, "a\\b"); }, true, "PondName"},
        {"data folder /tmp", [](WorldParams& p) { std::strcpy(p.DataDirName, "/tmp"); }, true, "DataDirName \"/tmp\""},
        {"data folder a/../..", [](WorldParams& p) { std::strcpy(p.DataDirName, "a/../.."); }, true, "DataDirName"},
        {"50 energy sources", [](WorldParams& p) { p.NumEnergySources = 50; }, false, nullptr},
        {"drawing period 100000", [](WorldParams& p) { p.GraphicsUpdate = 100000; }, false, nullptr},
        {"no energy sources, drawing period 7", [](WorldParams& p) { p.NumEnergySources = 0; p.GraphicsUpdate = 7; }, false, nullptr},
        {"40000 corpses", [](WorldParams& p) { p.StartNumCorpses = 40000; }, false, nullptr},
        {"missing data folder", [](WorldParams& p) { std::strcpy(p.DataDirName, "Missing"); }, true, "DataDirName \"Missing\" is not a folder"},
        {"data folder DataDir/Sub", [](WorldParams& p) { std::strcpy(p.DataDirName, "DataDir/Sub"); }, false, nullptr},
    };
    // Must exist before the loop: a data folder that isn't there is itself replaced, as the
    // "Missing" case shows.
    std::filesystem::create_directory("DataDir/Sub");
    WorldParams builtIn;
    SetCompiledInDefaults(builtIn);
    WorldParams good = builtIn;
    good.PlantHeadStart = 321; // a field of the file that must survive its neighbours' damage
    for (const Case& c : cases) {
        WorldParams damaged = good;
        c.damage(damaged);
        WriteFileBytes("DataDir/ParamDefaults.prm", Encoded(damaged));
        // Opened again for each case, because a message left by an earlier one would spoil the
        // check that a kept value logs nothing.
        ErrorLogOpen();
        WorldParams loaded;
        World_LoadDefaults(loaded);
        // A damaged field must come back with its built-in value and leave the others alone, so
        // the result equals good, including its PlantHeadStart of 321. A value in range must come
        // back exactly as it was written.
        EXPECT_EQ(Encoded(loaded), Encoded(c.replaced ? good : damaged)) << c.what;
        // Whatever the file held, the loaded record has to pass the check for valid parameters.
        EXPECT_EQ(WorldParamsProblem(loaded), "") << c.what;
        const std::string log = ReadFileBytes("ErrorLog.txt");
        if (c.replaced)
            EXPECT_NE(log.find(std::string("World: parameter defaults file: ") + c.logged),
                      std::string::npos) << c.what << "\n" << log;
        else
            EXPECT_EQ(log.find("parameter defaults file"), std::string::npos) << c.what;
    }
}

TEST_F(WorldParamsTest, AWorldLargerThanTheMachinesMemoryIsRefusedWithTheMemoryItNeeds)
{
    // Stands in for the real memory size, so the result doesn't depend on the machine that runs
    // the test. It holds for the whole process until it is set back.
    SetMachineMemoryLimit(uint64_t{1} << 30); // a machine of 1 GB
    EXPECT_EQ(WorldMemoryProblem(1700, 1700), "");
    EXPECT_EQ(WorldMemoryProblem(30000, 30000), ""); // 1.0 GB of cells... just below
    EXPECT_EQ(WorldMemoryProblem(100000, 100000),
              "a world of 100000 x 100000 units needs 9.6 GB of memory, more than the 1.0 GB "
              "this machine has");

    // The defaults file keeps its other fields and takes the built-in size.
    WorldParams big;
    SetCompiledInDefaults(big);
    big.WorldSizeX = big.WorldSizeY = 100000;
    // Differs from the built-in 75, so it shows that refusing the size doesn't discard the rest of
    // the file.
    big.StartNumBlocks = 7;
    WriteFileBytes("DataDir/ParamDefaults.prm", Encoded(big));
    ErrorLogOpen();
    WorldParams loaded;
    World_LoadDefaults(loaded);
    EXPECT_EQ(loaded.WorldSizeX, 1700);
    EXPECT_EQ(loaded.WorldSizeY, 1700);
    EXPECT_EQ(loaded.StartNumBlocks, 7);
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("needs 9.6 GB of memory"), std::string::npos);

    // Zero lifts the limit, which later tests in the same process would otherwise inherit.
    SetMachineMemoryLimit(0);
    EXPECT_GT(MachineMemoryBytes(), uint64_t{0}); // this machine's own, read from the system
}

TEST_F(WorldParamsTest, TheDataDirectoryIsTheCurrentWorlds)
{
    std::filesystem::create_directory("Other");
    // The directory comes from this record and not from the one being saved: p still names
    // "DataDir", yet its file goes to Other.
    std::strcpy(World_Header().params.DataDirName, "Other");
    WorldParams p;
    SetCompiledInDefaults(p);
    p.StartNumBlocks = 3;
    World_SaveDefaults(p);
    EXPECT_TRUE(std::filesystem::exists("Other/ParamDefaults.prm"));
    EXPECT_FALSE(std::filesystem::exists("DataDir/ParamDefaults.prm"));

    // Loading into the current record itself reads from the directory it named.
    World_LoadDefaults(World_Header().params);
    EXPECT_EQ(World_Header().params.StartNumBlocks, 3);
    EXPECT_STREQ(World_Header().params.DataDirName, "DataDir");
}

TEST_F(WorldParamsTest, DefaultsFileThatCannotBeCreatedIsFatal)
{
    std::strcpy(World_Header().params.DataDirName, "Missing");
    WorldParams p;
    SetCompiledInDefaults(p);
    // The call runs in a child process, so its exit doesn't end the test program. The log it
    // writes is on disk and can be read here afterwards.
    EXPECT_EXIT(World_SaveDefaults(p), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("World: couldn't open parameter defaults file"),
              std::string::npos);
}

} // namespace
