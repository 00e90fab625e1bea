#include "byte_codec.h"
#include "temp_dir.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct WorldParamsTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetCompiledInDefaults(World_Params().params);
        std::filesystem::create_directory("DataDir");
    }
    static std::string Encoded(const WorldParams& p)
    {
        std::string bytes(kWorldParamsBytes, '\0');
        EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
    static int32_t I32At(const std::string& bytes, size_t offset)
    {
        ByteReader r{reinterpret_cast<const uint8_t*>(bytes.data()) + offset};
        return r.I32();
    }
};

TEST_F(WorldParamsTest, CompiledInDefaultsDescribeTheStandardWorld)
{
    WorldParams p;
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
    p.NumSessions = 0x01020304;
    p.AllPlantsEdible = 0;
    p.StructMutationRate = 0.25f;
    const std::string bytes = Encoded(p);
    ASSERT_EQ(bytes.size(), 336u);
    EXPECT_EQ(I32At(bytes, 0), -7);
    EXPECT_EQ(I32At(bytes, 4), 1700);
    EXPECT_EQ(bytes.substr(44, 4), std::string("\x04\x03\x02\x01", 4)); // little-endian
    EXPECT_EQ(bytes.substr(48, 8), std::string("DataDir\0", 8));
    EXPECT_EQ(bytes.substr(48, 80), std::string("DataDir") + std::string(73, '\0'));
    EXPECT_EQ(bytes.substr(128, 13), std::string("DefaultWorld\0", 13));
    EXPECT_EQ(bytes.substr(208, 12), std::string("DefaultPond\0", 12));
    EXPECT_EQ(I32At(bytes, 288), 0); // CreateLogFile
    EXPECT_EQ(I32At(bytes, 300), 500); // PlantFoodMult
    EXPECT_EQ(bytes.substr(304, 4), std::string("\x00\x00\x80\x3e", 4)); // 0.25f
    EXPECT_EQ(I32At(bytes, 324), 1); // AllowSpeciation
    EXPECT_EQ(I32At(bytes, 332), 0); // AllPlantsEdible

    WorldParams back;
    DecodeWorldParams(reinterpret_cast<const uint8_t*>(bytes.data()), back);
    EXPECT_EQ(Encoded(back), bytes);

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
    EXPECT_EQ(ReadFileBytes("DataDir/ParamDefaults.prm"), Encoded(p));

    WorldParams loaded;
    World_LoadDefaults(loaded);
    EXPECT_EQ(Encoded(loaded), Encoded(p));

    std::filesystem::remove("DataDir/ParamDefaults.prm");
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
    other.WorldSizeY = 0x11325;
    other.AllPlantsEdible = 0;
    const std::string full = Encoded(other);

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
    for (size_t i = 128; i < 208; ++i)
        unterminated[i] = 'W';
    WriteFileBytes("DataDir/ParamDefaults.prm", unterminated);
    WorldParams p;
    World_LoadDefaults(p);
    EXPECT_EQ(std::string(p.WorldName), std::string(79, 'W'));
    EXPECT_STREQ(p.PondName, "DefaultPond");
}

TEST_F(WorldParamsTest, ValuesOnlyAHandMadeFileCanHoldAreBroughtIntoRange)
{
    struct Case { int32_t sources, graphicsUpdate, expectedSources, expectedUpdate; };
    const Case cases[] = {{51, 0, 50, 1}, {1000, -5, 50, 1}, {-3, 1, 0, 1}, {50, 100000, 50, 100000},
                          {0, 7, 0, 7}};
    for (const Case& c : cases) {
        WorldParams p;
        SetCompiledInDefaults(p);
        p.NumEnergySources = c.sources;
        p.GraphicsUpdate = c.graphicsUpdate;
        WriteFileBytes("DataDir/ParamDefaults.prm", Encoded(p));
        WorldParams loaded;
        World_LoadDefaults(loaded);
        EXPECT_EQ(loaded.NumEnergySources, c.expectedSources);
        EXPECT_EQ(loaded.GraphicsUpdate, c.expectedUpdate);
    }
}

TEST_F(WorldParamsTest, TheDataDirectoryIsTheCurrentWorlds)
{
    std::filesystem::create_directory("Other");
    std::strcpy(World_Params().params.DataDirName, "Other");
    WorldParams p;
    SetCompiledInDefaults(p);
    p.StartNumBlocks = 3;
    World_SaveDefaults(p);
    EXPECT_TRUE(std::filesystem::exists("Other/ParamDefaults.prm"));
    EXPECT_FALSE(std::filesystem::exists("DataDir/ParamDefaults.prm"));

    // Loading into the current record itself reads from the directory it named.
    World_LoadDefaults(World_Params().params);
    EXPECT_EQ(World_Params().params.StartNumBlocks, 3);
    EXPECT_STREQ(World_Params().params.DataDirName, "DataDir");
}

TEST_F(WorldParamsTest, DefaultsFileThatCannotBeCreatedIsFatal)
{
    std::strcpy(World_Params().params.DataDirName, "Missing");
    WorldParams p;
    SetCompiledInDefaults(p);
    EXPECT_EXIT(World_SaveDefaults(p), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("World: couldn't open parameter defaults file"),
              std::string::npos);
}

} // namespace
