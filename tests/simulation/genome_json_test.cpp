/*
 * Exercises the JSON form of stored animals from both ends: animals of a stepped world are written
 * and read back, and a one-animal file is damaged in many ways to see the parser refuse it. The
 * round trip goes from a WorldImage through GenomesOf and FormatGenomeJson to text, and back to
 * world bytes that must match. Another test imports genomes into the very world they were written
 * from. The damage cases are text replacements on OneAnimal, so their patterns depend on the exact
 * spacing and key order the formatter writes.
 */
#include "ecosystem_fixture.h"
#include "genome_file.h"
#include "genome_json.h"
#include "world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct GenomeJsonTest : EcosystemTest {};

// Even indices keep their index as id and odd ones get -1, so index 2 gives 2 and index 3 gives
// -1. The quotes and backslash in the source make the writer escape and the reader unescape.
GenomeFile GenomesOf(const WorldImage& image)
{
    GenomeFile file;
    file.source = "a \"quoted\" \\ name";
    file.session = image.header.SessionNumber;
    file.round = image.header.Timestep;
    for (size_t i = 0; i < image.animals.size(); ++i)
        file.animals.push_back(GenomeAnimal{i % 2 == 0 ? static_cast<int64_t>(i) : -1, image.animals[i]});
    return file;
}

TEST_F(GenomeJsonTest, AWorldsAnimalsComeBackToTheSameBytes)
{
    Build(SmallWorldParams(), 5);
    for (int32_t round = 0; round < 700; ++round)
        StepWorld();
    WorldImage image;
    ASSERT_EQ(DecodeWorld(World_Encode(), image), "");
    // Animals 0 to 4 are altered by index below, so the count has to be settled first.
    ASSERT_GT(image.animals.size(), 10u);
    // Floats JSON has no number for, and the extremes, in stored slots.
    Neuron& stale = image.animals[0].net.hiddenNeurons[kMaxHiddenNeurons - 1];
    stale.bias = std::numeric_limits<float>::quiet_NaN();
    image.animals[1].net.hiddenNeurons[kMaxHiddenNeurons - 1].bias = -std::numeric_limits<float>::infinity();
    image.animals[2].net.outputNeurons[0].bias = -0.0f;
    image.animals[3].net.outputNeurons[1].bias = std::numeric_limits<float>::denorm_min();
    image.animals[4].animal.energySpent = std::numeric_limits<int32_t>::min();
    // Encoded after the alterations, so that these bytes include them. Bytes are compared because
    // NaN is unequal to itself and -0.0f equals 0.0f as floats.
    const std::vector<uint8_t> bytes = EncodeWorldImage(image);

    const std::string text = FormatGenomeJson(GenomesOf(image));
    GenomeFile read;
    ASSERT_EQ(ParseGenomeJson(text, read), "");
    EXPECT_EQ(read.source, "a \"quoted\" \\ name");
    EXPECT_EQ(read.round, image.header.Timestep);
    ASSERT_EQ(read.animals.size(), image.animals.size());
    EXPECT_EQ(read.animals[0].id, 0);
    EXPECT_EQ(read.animals[1].id, -1);
    // The copy keeps everything but the animals, so a difference in bytes can only come from the
    // trip through JSON.
    WorldImage restored = image;
    restored.animals.clear();
    for (const GenomeAnimal& g : read.animals)
        restored.animals.push_back(g.stored);
    EXPECT_EQ(EncodeWorldImage(restored), bytes);
    EXPECT_EQ(FormatGenomeJson(read), text);
}

TEST_F(GenomeJsonTest, ImportedAnimalsTakeTheirStoredPlacesOrAreCountedOut)
{
    Build(SmallWorldParams(), 6);
    const std::string text = LivingGenomesJson("here", nullptr);
    const auto living = static_cast<int32_t>(ListCount(AnimalList()));
    ASSERT_GT(living, 0);
    GenomeImport imported;
    // Every place is taken by the animal it was written from.
    EXPECT_EQ(ImportGenomes(text, imported), "");
    EXPECT_EQ(imported.placed, 0);
    EXPECT_EQ(imported.noRoom, living);
    ExpectSound();
}

// A sound file of one animal whose text `damage` changes.
std::string OneAnimal()
{
    GenomeFile file;
    file.animals.resize(1);
    StoredAnimal& s = file.animals[0].stored;
    s.animal = EcosystemTest::MakeAnimal(kHerbivore);
    s.animal.x = s.animal.y = 10;
    s.net.inUse = 1;
    s.net.hiddenCount = 1;
    s.net.outputNeurons[0].connectionCount = 1;
    s.net.outputNeurons[0].connections[0] = Connection{24, 500};
    return FormatGenomeJson(file);
}

// Changes the first occurrence only. An absent pattern fails the test and returns the text
// unchanged, since replace at npos would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(GenomeJsonTest, DamagedFilesAreRefusedWithAReason)
{
    const std::string sound = OneAnimal();
    GenomeFile file;
    ASSERT_EQ(ParseGenomeJson(sound, file), "");
    // Keys a reader does not know are passed over.
    EXPECT_EQ(ParseGenomeJson(Replaced(sound, "\"version\"", "\"note\": [1, {\"a\": null}], \"version\""), file), "");

    struct Case { std::string text, reason; };
    // Several values sit past a limit: 4294967296 is 2 to the 32nd and would become 0 if cut to 32
    // bits, 128 is one above the int8_t maximum, and 1e99 exceeds the largest float, about 3.4e38.
    // Dropping or adding a 0 among the 22 inputs gives 21 or 23. A bare run of '[' fails at its
    // first character, while the same run under an unknown key reaches the code that passes over
    // values and meets its depth limit.
    const Case cases[] = {
        {"", "'{' expected"},
        {sound.substr(0, sound.size() / 2), "animal 0: "},
        {sound + "x", "text follows"},
        {Replaced(sound, "zoetropica-genomes", "other"), "format"},
        {Replaced(sound, "\"version\": 1", "\"version\": 2"), "version 2"},
        {Replaced(sound, "\"version\": 1,", ""), "lacks \"version\""},
        {Replaced(sound, "\"size\": 1,", ""), "animal 0: the body lacks \"size\""},
        {Replaced(sound, "\"size\": 1", "\"size\": 1.5"), "size is not a whole number"},
        {Replaced(sound, "\"size\": 1", "\"size\": 9"), "describes no animal"},
        {Replaced(sound, "\"x\": 10", "\"x\": 4294967296"), "x 4294967296 is out of range"},
        {Replaced(sound, "\"inputs\": [0, ", "\"inputs\": ["), "inputs holds 21 values, not 22"},
        {Replaced(sound, "\"inputs\": [0, ", "\"inputs\": [0, 0, "), "inputs holds more than 22"},
        {Replaced(sound, "\"inputs\": [0", "\"inputs\": [128"), "an input 128 is out of range"},
        {Replaced(sound, "\"source\": 24", "\"source\": 30"), "damaged net"},
        {Replaced(sound, "\"connectionCount\": 1", "\"connectionCount\": 31"), "damaged net"},
        {Replaced(sound, "\"bias\": 0", "\"bias\": \"nan\""), "bias is neither"},
        {Replaced(sound, "\"bias\": 0", "\"bias\": 1e99"), "bias is not a number a float holds"},
        {Replaced(sound, "\"hiddenCount\": 1", "\"hiddenCount\": 1, \"hiddenCount\": 1"), "given twice"},
        {Replaced(sound, "\"source\": \"\"", "\"source\": \"\\q\""), "unknown escape"},
        {std::string(100, '[') , "'{' expected"},
        {Replaced(sound, "\"version\"", "\"deep\": " + std::string(100, '[') + std::string(100, ']') + ", \"version\""), "nest too deeply"},
    };
    for (const Case& c : cases) {
        const std::string problem = ParseGenomeJson(c.text, file);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << "got: " << problem;
        // The sound parses above left one animal in the file, so the first refusal has to clear
        // it, not merely add nothing.
        EXPECT_TRUE(file.animals.empty());
    }
}

} // namespace
