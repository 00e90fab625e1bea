// Engine classes whose behaviour needs no picture: the text parser, file
// lookup, extension loader, managers, objects, list, camera and light.
#include "ascii_parser.h"
#include "damaged_copies.h"
#include "data_files.h"
#include "extensions.h"
#include "gl3d_camera.h"
#include "gl3d_light.h"
#include "gl3d_llist.h"
#include "gl3d_object.h"
#include "message_box.h"
#include "structure_mgr.h"
#include "temp_dir.h"
#include "texture_mgr.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

namespace {

using ParserTest = TempDirTest;

// Reads the contents back word by word until the end marker. The checks inside it run for each
// caller, so a caller may ignore the words and still test the parser.
std::vector<std::string> AllWords(const std::string& contents, size_t capacity = 30)
{
    WriteFileBytes("words.txt", contents);
    ASCIIParser parser;
    EXPECT_TRUE(parser.Open("words.txt"));
    std::vector<std::string> words;
    // Eight bytes more than the parser is told of. With a capacity of 30 the buffer has 38 bytes,
    // and the last, index 37, must keep its Z.
    std::vector<char> buffer(capacity + 8, 'Z');
    // The bound keeps a parser that never reports the end from hanging the test; the check after
    // the loop then fails.
    for (int guard = 0; guard < 100; ++guard) {
        parser.ReadWord(buffer.data(), capacity);
        EXPECT_EQ(buffer[capacity + 7], 'Z'); // nothing written past the caller's buffer
        if (ASCIIParser::IsEndMarker(buffer.data()))
            break;
        words.emplace_back(buffer.data());
    }
    // Once at the end, the end marker again.
    parser.ReadWord(buffer.data(), capacity);
    EXPECT_TRUE(ASCIIParser::IsEndMarker(buffer.data()));
    parser.Close();
    return words;
}

TEST_F(ParserTest, WordsComeOutWhateverTheSpacingAndLineStructure)
{
    using Words = std::vector<std::string>;
    // Words are handed out only once a space, tab or line feed closes them, so the final d is
    // lost, and so is ab before the 0xFF byte. That literal is split in two because c and d are
    // hex digits and would otherwise be taken into the escape.
    const struct {
        const char* contents;
        Words words;
    } cases[] = {
        {"", {}},
        {"\n\n\t \n", {}},
        {"viewport: 1100 800\nfov_angle: 45\n", {"viewport:", "1100", "800", "fov_angle:", "45"}},
        {"Color:\r\n0 0 0 .5\r\n", {"Color:", "0", "0", "0", ".5"}},      // CR LF is one line feed
        {"a\tb   c\n  d", {"a", "b", "c"}},                                // the last word has no line feed
        {"one\rtwo\fthree\n", {"one\rtwo\fthree"}},                        // a lone CR or FF is a word character
        {"ab\xFF" "cd\n", {}},                                             // 0xFF ends the input
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllWords(c.contents), c.words) << c.contents;
}

TEST_F(ParserTest, ALongWordIsCutToTheBufferAndTheNextWordStaysWhole)
{
    // Of the 40 letters 29 fit in 30 bytes beside the terminator. The other 11 must be skipped, or
    // they would come out as a word of their own before next.
    const std::string longWord(40, 'w');
    EXPECT_EQ(AllWords(longWord + " next\n"), (std::vector<std::string>{std::string(29, 'w'), "next"}));
    EXPECT_EQ(AllWords("abcdef\n", 4), (std::vector<std::string>{"abc"}));
}

TEST_F(ParserTest, DamagedConfigurationFilesNeverOverrunTheWordBuffer)
{
    // The text is 114 bytes long, short enough for ForEachTruncation to try every prefix.
    const std::string init = "viewport: 1100 800\r\nfov_angle: 45\r\nzFar: 15000\r\nColor: 0 0 0 .5\r\n"
                             "number_of_objects: 800\r\nheight_map: Terrain.raw\r\n";
    const std::vector<uint8_t> bytes(init.begin(), init.end());
    // The words are ignored, since damaged input has no expected list. What counts are the checks
    // in AllWords: the end is reached and the guard byte is untouched.
    auto words = [](const std::vector<uint8_t>& data) {
        AllWords(std::string(data.begin(), data.end()));
    };
    ForEachTruncation(bytes, words);
    // Passing the full size as the header length flips every bit of every byte, 114 * 8 = 912
    // copies.
    ForEachBitFlip(bytes, bytes.size(), words);
    // Ten times the default capacity, with a line feed so that the word is really completed.
    std::vector<uint8_t> oneLongWord(300, 'x');
    oneLongWord.push_back('\n');
    words(oneLongWord);
}

TEST_F(ParserTest, OpenFailsClearlyOnAMissingFileAndSilentlyOnALongName)
{
    ASCIIParser parser;
    EXPECT_STREQ(parser.GetError(), "");
    EXPECT_FALSE(parser.Open("missing.txt"));
    EXPECT_FALSE(parser.IsOpen());
    EXPECT_STREQ(parser.GetError(), "Error: couldn't open missing.txt");
    ASCIIParser other;
    // A name of 256 characters is refused without an error text, unlike a missing file, so callers
    // must test the result and not the text.
    EXPECT_FALSE(other.Open(std::string(256, 'n').c_str()));
    EXPECT_STREQ(other.GetError(), "");
    char word[30];
    other.ReadWord(word); // reading while closed is harmless
    EXPECT_TRUE(ASCIIParser::IsEndMarker(word));
}

using FileLookupTest = TempDirTest;

TEST_F(FileLookupTest, NamesAreFoundWithoutRegardToCaseAndWithBackslashes)
{
    std::filesystem::create_directories("ALifeScene/textures");
    WriteFileBytes("ALifeScene/textures/tree.bmp", "x");
    WriteFileBytes("Default.ttf", "y");
    // The result has the spelling found on disk, with backslashes turned into separators and the
    // leading dot kept.
    EXPECT_EQ(FindFileCaseInsensitive(".\\ALifeScene\\Textures\\Tree.BMP"),
              std::filesystem::path("./ALifeScene/textures/tree.bmp"));
    EXPECT_EQ(FindFileCaseInsensitive("default.TTF"), std::filesystem::path("Default.ttf"));
    // An absolute path works too, here with only the file name in the wrong case.
    EXPECT_EQ(FindFileCaseInsensitive((Dir() / "DEFAULT.ttf").string()), Dir() / "Default.ttf");
    // An empty path is the answer for not found, even when the folders before the file name exist.
    EXPECT_TRUE(FindFileCaseInsensitive("ALifeScene/Textures/bush.bmp").empty());
    EXPECT_TRUE(FindFileCaseInsensitive("").empty());
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadDataFile("alifescene\\TEXTURES\\TREE.bmp", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{'x'});
    EXPECT_FALSE(ReadDataFile("ALifeScene", bytes)); // a folder is no data file
}

// A driver of our making: which functions and extensions it has.
std::set<std::string> fakeMissing;
bool fakeAdvertises = true;
// Any name not listed as missing gets the address of one static int. It is not null, so it counts
// as found, but it is no function: a test must never call through it.
void* FakeProc(const char* name)
{
    static int anything;
    return fakeMissing.count(name) != 0 ? nullptr : &anything;
}
// Answers the same for every extension: all advertised or none.
bool FakeAdvertised(const char*)
{
    return fakeAdvertises;
}

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static because the lookup is passed by address and must last beyond SetUp.
        static const ExtensionLookup fake{FakeProc, FakeAdvertised};
        SetExtensionLookup(&fake);
        // Entry points fetched by an earlier test would otherwise still be there and hide a
        // failing load.
        ForgetExtensions();
        fakeMissing.clear();
        fakeAdvertises = true;
    }
    void TearDown() override
    {
        // Takes the fake driver away and drops its addresses, so that no later test calls one of
        // them as a function.
        SetExtensionLookup(nullptr);
        ForgetExtensions();
    }
};

TEST_F(ExtensionTest, NamesAreMatchedExactlyAndExtensionsWithoutEntryPointsAreAvailable)
{
    // Nothing is advertised from here on, yet the first two names load: they bring no functions,
    // so there is nothing to fetch.
    fakeAdvertises = false;
    EXPECT_TRUE(LoadExtension("GL_ARB_texture_cube_map"));
    EXPECT_TRUE(LoadExtension("GL_EXT_texture_compression_s3tc"));
    // Case matters, and an empty, unknown or null name is refused rather than followed.
    EXPECT_FALSE(LoadExtension("gl_arb_multitexture"));
    EXPECT_FALSE(LoadExtension(""));
    EXPECT_FALSE(LoadExtension("GL_ARB_imaginary"));
    EXPECT_FALSE(LoadExtension(nullptr));
    // Not advertised by the context: nothing is fetched.
    EXPECT_FALSE(LoadExtension("GL_ARB_multitexture"));
    EXPECT_EQ(ExtensionEntryPoint("glActiveTextureARB"), nullptr);
}

TEST_F(ExtensionTest, AMissingEntryPointFailsTheLoadAndUnresolvedCallsDoNothing)
{
    EXPECT_FALSE(ExtActiveTexture(GL_TEXTURE0)); // never loaded: not called
    // The gap lies in the middle of the extension's functions: the load stops there, keeps what it
    // fetched before and leaves the later ones null.
    fakeMissing = {"glMultiTexCoord3fARB"};
    EXPECT_FALSE(LoadExtension("GL_ARB_multitexture"));
    EXPECT_NE(ExtensionEntryPoint("glMultiTexCoord2fARB"), nullptr); // fetched before the gap
    EXPECT_EQ(ExtensionEntryPoint("glMultiTexCoord4fARB"), nullptr);
    // With the gap closed, another extension loads whole, although the load before it failed.
    fakeMissing.clear();
    EXPECT_TRUE(LoadExtension("GL_ARB_vertex_program"));
    EXPECT_NE(ExtensionEntryPoint("glIsProgramARB"), nullptr);
    EXPECT_NE(ExtensionEntryPoint("glVertexAttrib4NubARB"), nullptr);
}

// For tests that create engine objects. These bring the resource managers into being, and the
// managers outlive them, so they are released after each test.
class EngineObjectTest : public TempDirTest {
protected:
    void TearDown() override
    {
        ReleaseEngineManagers();
        TempDirTest::TearDown();
    }
};

TEST_F(EngineObjectTest, ObjectsCreateTheResourceManagersOnceAndNeverDestroyThem)
{
    // Holds only because each test before this one released the managers.
    EXPECT_EQ(TextureMgr::GetSingletonPtr(), nullptr);
    auto* first = new GL3DObject();
    TextureMgr* textures = TextureMgr::GetSingletonPtr();
    StructureMgr* structures = StructureMgr::GetSingletonPtr();
    ASSERT_NE(textures, nullptr);
    ASSERT_NE(structures, nullptr);
    // A second maker of managers while they exist. It must find them and not construct new ones,
    // since a second instance stops the program.
    GL3DObjectTemplate tmpl;
    delete first;
    EXPECT_EQ(TextureMgr::GetSingletonPtr(), textures);
    EXPECT_EQ(StructureMgr::GetSingletonPtr(), structures);
}

TEST(SingletonDeathTest, ASecondInstanceOrAMissingOneIsAProgrammingError)
{
    // The block runs in a child process, so the instance it makes does not exist here and the next
    // check still finds none.
    EXPECT_DEATH(
        {
            StructureMgr first;
            StructureMgr second;
        },
        "gl3d/gl3dengine/singleton.*ms_Singleton");
    EXPECT_DEATH(StructureMgr::GetSingleton(), "gl3d/gl3dengine/singleton.*ms_Singleton");
}

TEST_F(EngineObjectTest, AxesOutsideXYZReadZeroAndWriteNothing)
{
    // Axis 0 is x and 2 is z. Indexes 5 and -1 lie outside the arrays, so an unchecked write would
    // hit neighbouring memory.
    GL3DObject object;
    object.SetPosition(0, 4);
    object.SetPosition(5, 9);
    object.SetRotation(-1, 9);
    object.SetRotation(2, 30);
    EXPECT_EQ(object.GetPosition(0), 4);
    EXPECT_EQ(object.GetPosition(3), 0.0);
    EXPECT_EQ(object.GetRotation(-1), 0.0);
    EXPECT_EQ(object.GetRotation(2), 30);
    EXPECT_EQ(object.position[1], 0);
    EXPECT_EQ(object.position[2], 0);
}

TEST_F(EngineObjectTest, UpdateAdvancesRotationThenPositionByTheTimeStep)
{
    GL3DObject object;
    object.velocity[0] = 1;
    object.angularVelocity[1] = 10;
    // A step of zero must leave the object in place, whatever its velocity.
    object.Update(0);
    EXPECT_EQ(object.position[0], 0);
    // Two time units at speed 1 give 2, and at 10 per unit give a rotation of 20.
    object.Update(2);
    EXPECT_EQ(object.position[0], 2);
    EXPECT_EQ(object.rotation[1], 20);
}

TEST(BuildPath, ComposesDirectoryFolderAndFileWithSingleSeparators)
{
    // The base gives its directory, up to its last slash of either kind, and its file name is
    // dropped. Joins get one backslash whether the parts bring two, one or none. Without a
    // directory the folder's own leading backslash stays.
    const struct {
        const char* base;
        const char* folder;
        const char* file;
        const char* expected;
    } cases[] = {
        {".\\ALifeScene\\Herbivor.3oc", "\\Textures\\", "Herbivor.bmp", ".\\ALifeScene\\Textures\\Herbivor.bmp"},
        {"Herbivor.3oc", "\\Textures\\", "Herbivor.bmp", "\\Textures\\Herbivor.bmp"},
        {"", "\\Textures\\", "a.bmp", "\\Textures\\a.bmp"},
        {"dir\\m.3oc", "Textures", "a.bmp", "dir\\Textures\\a.bmp"},
        {"dir\\m.3oc", "Textures\\", "\\a.bmp", "dir\\Textures\\a.bmp"},
        {"dir\\m.3oc", "\\Textures", "\\a.bmp", "dir\\Textures\\a.bmp"},
        {"ALifeScene/Rock1L1.3oc", "\\Textures\\", "Rock.bmp", "ALifeScene\\Textures\\Rock.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildModelPath(c.base, c.folder, c.file), c.expected) << c.base << " " << c.folder;
}

TEST(InstanceName, TemplateNameGetsTheSuffixOnlyBelowFiftyCharacters)
{
    char name[GL3DObject::kNameSize];
    // 47 characters and the two of _T make 49, which fits. With 48 the total would be 50, and the
    // name becomes empty instead of being cut short.
    const std::string name47(47, 'a');
    SetInstanceName(name, name47.c_str());
    EXPECT_EQ(std::string(name), name47 + std::string("_T"));
    SetInstanceName(name, std::string(48, 'a').c_str());
    EXPECT_STREQ(name, "");
}

TEST_F(EngineObjectTest, BaseTemplateInstantiatesNothing)
{
    std::vector<std::string> boxes;
    // The hook stands in for the message box, so the test needs no one to close it. It holds a
    // reference to boxes and must be removed before that vector goes.
    SetMessageBoxHook([&](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + "|" + text);
    });
    GL3DObjectTemplate tmpl;
    GL3DObject object;
    EXPECT_EQ(tmpl.kind, 4);
    EXPECT_EQ(tmpl.Instantiate(&object), -1);
    SetMessageBoxHook(nullptr);
    // The text starts with the bar because the caption is empty.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "|If you read this, there is a problem GL3DObjectTemplate::Instantiate"}));
}

// Counts the destructions of the objects a list owns.
int destroyed = 0;
// Counting works through the base class pointer because the destructor is virtual.
struct CountedObject : GL3DObject {
    ~CountedObject() override { ++destroyed; }
};

TEST_F(EngineObjectTest, ListCountsItsHeadForGetAtButNotForRemoveAt)
{
    destroyed = 0;
    GL3DLList list;
    // GetAt(0) is the list's own head, so the first appended object is at 1. RemoveAt starts at
    // the first appended object with 0.
    EXPECT_EQ(list.GetAt(0), list.head);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_FALSE(list.RemoveAt(0));
    auto* a = list.Append(new CountedObject());
    auto* b = list.Append(new CountedObject());
    EXPECT_EQ(list.GetAt(2), b);
    // Removes b, the second object: RemoveAt(1) and GetAt(2) mean the same place. The tail must
    // fall back to a, or the next Append would link to a freed object.
    EXPECT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.tail, a);
    auto* c = list.Append(new CountedObject());
    EXPECT_EQ(a->next, c);
    // Only a and c are left, at 0 and 1, so 2 is past the end.
    EXPECT_FALSE(list.RemoveAt(2));
    list.Append(new CountedObject());
    list.Clear();
    // One object from RemoveAt and three from Clear.
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(list.GetAt(1), nullptr);
    // Clear must leave the head and tail usable, so that the list can be filled again.
    list.Append(new CountedObject());
    EXPECT_EQ(list.GetAt(1), list.tail);
}

TEST_F(EngineObjectTest, StructureIdsOutsideTheTableAndSharedStructuresAreSafe)
{
    EnsureResourceManagers();
    StructureMgr& structures = StructureMgr::GetSingleton();
    EXPECT_FALSE(structures.Exists(199));
    EXPECT_FALSE(structures.Exists(200));
    VA* va = structures.CreateVA(2, 1);
    // Two triangles of three corners: 6 * 3 coordinates make 18, and 6 * 2 texture coordinates in
    // the one layer make 12.
    EXPECT_EQ(va->positions.size(), 18u);
    EXPECT_EQ(va->texCoordLayers[0].size(), 12u);
    ASSERT_TRUE(structures.Register(5, va));
    EXPECT_EQ(structures.Get(5, STRUCTURE::kTypeVA), va);
    // The id is taken, but by a structure of another type, so the answer is null and not a pointer
    // to be misread.
    EXPECT_EQ(structures.Get(5, 2), nullptr);
    // A refused registration changes nothing: the structure still belongs to id 5.
    EXPECT_FALSE(structures.Register(200, va));
    EXPECT_FALSE(structures.Register(-1, va));
    EXPECT_EQ(structures.Get(-1, 1), nullptr);
    EXPECT_EQ(structures.Get(6, 1), nullptr);
    // One structure under two ids is freed once (LeakSanitizer and
    // AddressSanitizer would see a leak or a double free).
    structures.Register(9, va);
    structures.DestroyAll();
    EXPECT_FALSE(structures.Exists(5));
    EXPECT_FALSE(structures.Exists(9));
}

TEST_F(EngineObjectTest, CameraMovesLevelAlongItsYawAndAlongItsLineOfSight)
{
    GL3DCamera camera;
    // At yaw 0 forward is -z, and at yaw 90 it is +x.
    camera.MoveForward(10);
    EXPECT_DOUBLE_EQ(camera.position[2], -10);
    EXPECT_DOUBLE_EQ(camera.position[0], 0);
    camera.rotation[1] = 90;
    camera.MoveForward(10);
    EXPECT_DOUBLE_EQ(camera.position[0], 10);
    // The cosine of 90 degrees is not exactly zero in doubles, hence the small tolerance.
    EXPECT_NEAR(camera.position[2], -10, 1e-12);
    camera.MoveBackward(10);
    EXPECT_NEAR(camera.position[0], 0, 1e-12);

    GL3DCamera diver;
    // A pitch of 90 looks straight down, so moving along the view only lowers y, while MoveForward
    // keeps to the level.
    diver.rotation[0] = 90;
    diver.MoveAlongView(10);
    EXPECT_DOUBLE_EQ(diver.position[1], -10);
    EXPECT_NEAR(diver.position[0], 0, 1e-9);
    EXPECT_NEAR(diver.position[2], 0, 1e-9);
    diver.MoveAgainstView(10);
    EXPECT_NEAR(diver.position[1], 0, 1e-12);

    camera.rotation[1] = 33.3;
    camera.TurnLeft(5);
    camera.TurnRight(5);
    // Exact equality is fair here: adding or taking 5 from 33.3 loses no bits in a double, so
    // turning back restores the very same value.
    EXPECT_EQ(camera.rotation[1], 33.3);
}

TEST_F(EngineObjectTest, LightsAreNumberedInOrderUpToEight)
{
    const int before = GL3DLight::LightsCreated();
    // The numbers come from a count kept for the whole program. If another test in this process
    // made a light first, the checks below would mean nothing, so the test stops here.
    ASSERT_EQ(before, 0) << "this test wants the first lights of the program";
    std::vector<std::unique_ptr<GL3DLight>> lights;
    for (int i = 0; i < 9; ++i)
        lights.push_back(std::make_unique<GL3DLight>());
    EXPECT_EQ(lights[0]->lightNumber, GL_LIGHT0);
    EXPECT_EQ(lights[1]->lightNumber, GL_LIGHT0 + 1);
    EXPECT_EQ(lights[7]->lightNumber, GL_LIGHT7);
    // GL_LIGHT0 is not zero, so 0 can't be mistaken for a real light.
    EXPECT_EQ(lights[8]->lightNumber, 0); // none left
    EXPECT_TRUE(lights[0]->lightOn);
    lights[0]->SetLightOn(false);
    EXPECT_FALSE(lights[0]->lightOn);
}

} // namespace
