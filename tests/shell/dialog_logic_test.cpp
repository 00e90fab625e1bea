// What the world dialogs decide, without any window.
#include "dialogs.h"
#include "field_readers.h"
#include "help_text.h"
#include "machine_memory.h"
#include "new_world_form.h"
#include "shell_fixture.h"

#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// ---- ReadBoundedField -------------------------------------------------------

struct FieldCase {
    const char* text;
    bool accepted;
    int32_t value; // the field afterwards (it starts at 50)
};

// GoogleTest finds this by argument type and prints the parameter with it when a case fails. The
// quotes make the empty and the blank text visible.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class BoundedField : public ShellTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BoundedField, StoresAWholeNumberInRangeAndNamesTheRangeOtherwise)
{
    const FieldCase& c = GetParam();
    // 50 lies inside 1 to 100 and is no accepted case's result, so a refusal that still wrote
    // something, such as 0 for "abc" or 12 for "12abc", would show.
    int32_t field = 50;
    EXPECT_EQ(ReadBoundedField(c.text, field, 1, 100, "Grow Period"), c.accepted);
    EXPECT_EQ(field, c.value);
    // A refusal has to give exactly one box, and an accepted value none at all.
    if (c.accepted)
        EXPECT_TRUE(boxes.empty());
    else
        EXPECT_EQ(boxes, std::vector<std::string>{RangeBox("Grow Period", 1, 100)});
}

// 1 and 100 are the ends of the range and are accepted, 0 and 101 lie one step outside. The twenty
// nines are more than 64 bits hold, so they also prove that an overflowing number is refused and
// not wrapped into range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedField,
    ::testing::Values(FieldCase{"1", true, 1}, FieldCase{"100", true, 100}, FieldCase{" 42 ", true, 42},
                      FieldCase{"+7", true, 7}, FieldCase{"0", false, 50}, FieldCase{"101", false, 50},
                      FieldCase{"-5", false, 50},
                      // Not a whole number: the same message, never a silent 0.
                      FieldCase{"", false, 50}, FieldCase{"   ", false, 50}, FieldCase{"abc", false, 50},
                      FieldCase{"12abc", false, 50}, FieldCase{"1.5", false, 50},
                      FieldCase{"+-3", false, 50}, FieldCase{"99999999999999999999", false, 50}));

// ---- New World ----------------------------------------------------------------

int NumberIndex(int control)
{
    // The position in kNewWorldNumbers is also the position in form.numbers, which lets the tests
    // name a field by its control number and not by its place in the table.
    for (int i = 0; i < kNewWorldNumberCount; ++i) {
        if (kNewWorldNumbers[static_cast<size_t>(i)].control == control)
            return i;
    }
    // ASSERT and FAIL need a function that returns void, so the failure is recorded here and 0 is
    // returned, an index the caller can still use.
    ADD_FAILURE() << "no control " << control;
    return 0;
}

struct NewWorldCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    const char* name;
    std::vector<std::pair<int, const char*>> edits; // control, text typed
    // Compared as a whole vector, so the number of messages and their order count as well as their
    // text.
    std::vector<std::string> expectedBoxes;
};

void PrintTo(const NewWorldCase& c, std::ostream* os)
{
    *os << c.name;
}

class NewWorldReading : public ShellTest, public ::testing::WithParamInterface<NewWorldCase> {};

TEST_P(NewWorldReading, ShowsOneRangeMessagePerBadFieldInReadingOrderAndStaysOpen)
{
    const NewWorldCase& c = GetParam();
    NewWorldForm form;
    // The form starts with the running world's values, which pass the checks; each message can
    // therefore be traced to one of the edits below.
    FillNewWorldForm(World_Header().params, form);
    for (const auto& [control, text] : c.edits)
        form.numbers[static_cast<size_t>(NumberIndex(control))] = text;

    EXPECT_EQ(NewWorldOk(form, RunDirectly), kStayOpen);
    EXPECT_EQ(boxes, c.expectedBoxes);
    // One bad field is enough to keep the world from being built.
    EXPECT_EQ(newWorldCalls, 0);
}

// The second case types Grow Period (1015) before Energy Sources (1017) and expects the messages
// the other way round: their order comes from the form, not from the order of typing. The last
// case empties all eight numbers and expects eight messages, so checking goes on after the first
// bad field.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewWorldReading,
    ::testing::Values(
        NewWorldCase{"SizeBelowRange", {{1016, "400"}}, {RangeBox("Size of World", 500, 100000)}},
        NewWorldCase{"EnergySourcesBeforeGrowPeriod",
                     {{1015, "0"}, {1017, "60"}},
                     {RangeBox("Energy Sources", 0, 50), RangeBox("Grow Period", 1, 100)}},
        NewWorldCase{"EveryFieldEmpty",
                     {{1017, ""}, {1018, ""}, {1021, ""}, {1028, ""}, {1016, ""}, {1015, ""}, {1019, ""}, {1020, ""}},
                     {RangeBox("Energy Sources", 0, 50), RangeBox("Number of Blocks", 0, 5000),
                      RangeBox("Number of Animals", 0, 4000), RangeBox("Number of Plants", 0, 100000),
                      RangeBox("Size of World", 500, 100000), RangeBox("Grow Period", 1, 100),
                      RangeBox("Plant Headstart", 0, 10000), RangeBox("Food Multiplier", 0, 10000)}}),
    [](const ::testing::TestParamInfo<NewWorldCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AWorldSizeBeyondTheMachinesMemoryIsRefusedWithTheMemoryItNeeds)
{
    SetMachineMemoryLimit(uint64_t{2} << 30); // a machine of 2 GB
    NewWorldForm form;
    FillNewWorldForm(World_Header().params, form);
    // 100000 is the upper end of the size range, so the range check lets it pass and the memory
    // check alone can refuse it.
    form.numbers[static_cast<size_t>(NumberIndex(1016))] = "100000";
    EXPECT_EQ(NewWorldOk(form, RunDirectly), kStayOpen);
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Value out of Bounds|Sorry, a world of 100000 x 100000 units needs 9.6 GB "
                         "of memory, more than the 2.0 GB this machine has\n"});
    EXPECT_EQ(newWorldCalls, 0);

    // The boxes pile up over the calls of a test; without this the refusal above would still be in
    // the list when the accepted size is checked.
    boxes.clear();
    // A side of 20000 has a twenty-fifth of the area of 100000 x 100000, and such a world is
    // accepted under the same 2 GB limit.
    form.numbers[static_cast<size_t>(NumberIndex(1016))] = "20000";
    EXPECT_EQ(NewWorldOk(form, RunDirectly), kDialogOk);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(newWorldParams.has_value());
    EXPECT_EQ(newWorldParams->WorldSizeY, 20000);
    // The limit is set by a free function and not held by this test's locals, so it is put back to
    // keep the 2 GB from reaching later tests.
    SetMachineMemoryLimit(0);
}

TEST_F(ShellTest, NewWorldOkBuildsFromTheCurrentWorldWithTheLogAndSessionsOff)
{
    // A reference to the running world's parameters, so the values set here are what the dialog
    // starts from, and the last check can see whether the dialog wrote to them.
    WorldParams& current = World_Header().params;
    // The log and session values are set to something other than 0, so the zeros expected below
    // must come from the dialog. 321 and 7 are unusual values that show up again only if they were
    // copied.
    current.CreateLogFile = 1;
    current.NumSessions = 10;
    current.SessionMaxTimesteps = 5000;
    current.StartNumCorpses = 321;
    current.GraphicsUpdate = 7;
    NewWorldForm form;
    FillNewWorldForm(current, form);
    form.worldName = "Fresh";
    form.numbers[static_cast<size_t>(NumberIndex(1016))] = "3000";
    form.checks[1] = false; // Leave Corpses

    EXPECT_EQ(NewWorldOk(form, RunDirectly), kDialogOk);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(newWorldCalls, 1);
    // Checked before the optional is dereferenced on the next line.
    ASSERT_TRUE(newWorldParams.has_value());
    const WorldParams& made = *newWorldParams;
    EXPECT_EQ(made.CreateLogFile, 0);
    EXPECT_EQ(made.NumSessions, 0);
    EXPECT_EQ(made.SessionMaxTimesteps, 0);
    // The form has a single size field, and its 3000 goes into both sides of the world.
    EXPECT_EQ(made.WorldSizeX, 3000);
    EXPECT_EQ(made.WorldSizeY, 3000);
    EXPECT_EQ(made.LeaveCorpses, 0);
    EXPECT_EQ(made.AllowSpeciation, 1);
    EXPECT_STREQ(made.WorldName, "Fresh");
    // Fields the dialog does not show come from the current world.
    EXPECT_EQ(made.StartNumCorpses, 321);
    EXPECT_EQ(made.GraphicsUpdate, 7);
    EXPECT_STREQ(made.DataDirName, "DataDir");
    // The current world itself is untouched until the World replaces it.
    EXPECT_EQ(current.CreateLogFile, 1);
}

TEST_F(ShellTest, SaveDefaultsWritesTheValidatedFormAndLoadDefaultsReadsItBack)
{
    std::filesystem::create_directory("DataDir");
    NewWorldForm form;
    FillNewWorldForm(World_Header().params, form);
    // The same position serves both forms, the one written and the one read back.
    const size_t size = static_cast<size_t>(NumberIndex(1016));

    // The size range starts at 500, so 99 fails the same validation that OK uses.
    form.numbers[size] = "99"; // invalid: nothing is written
    NewWorldSaveDefaults(form);
    EXPECT_FALSE(std::filesystem::exists("DataDir/ParamDefaults.prm"));

    form.numbers[size] = "2500";
    form.worldName = "Preferred";
    NewWorldSaveDefaults(form);
    // The exact size pins the file to one parameter record with nothing before or after it.
    EXPECT_EQ(std::filesystem::file_size("DataDir/ParamDefaults.prm"), kWorldParamsBytes);

    // Left unfilled on purpose: "2500" and "Preferred" can then come from nowhere but the file.
    NewWorldForm reloaded;
    NewWorldLoadDefaults(reloaded);
    EXPECT_EQ(reloaded.numbers[size], "2500");
    EXPECT_EQ(reloaded.worldName, "Preferred");
    EXPECT_EQ(newWorldCalls, 0);
}

// ---- Names that would leave the data directory ------------------------------

struct NameCase {
    const char* name;
    const char* typed;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case goes through the three places where a name is typed: the Save dialog, the new world's
// name and its pond file.
class UnsafeName : public ShellTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(UnsafeName, IsRefusedBySaveAndNewWorldAndTheDialogStaysOpen)
{
    const char* typed = GetParam().typed;
    EXPECT_EQ(SaveDialogOk(typed), kStayOpen);
    // The refusal comes before the save is tried, so no name reaches the save function.
    EXPECT_TRUE(saved.empty());

    NewWorldForm form;
    FillNewWorldForm(World_Header().params, form);
    form.worldName = typed;
    EXPECT_EQ(NewWorldOk(form, RunDirectly), kStayOpen);
    // The world name is made valid again so that the pond name is the one thing left to refuse.
    form.worldName = "Fine";
    form.pondName = typed;
    EXPECT_EQ(NewWorldOk(form, RunDirectly), kStayOpen);
    EXPECT_EQ(newWorldCalls, 0);

    // One box for each of the three refusals, in the order of the calls. It is an ASSERT because
    // boxes[2], the pond's, is read below.
    ASSERT_EQ(boxes.size(), 3u);
    // rfind with position 0 looks for a match at the very start, so this tests the beginning of
    // the box; the rest of the message may differ.
    for (const std::string& box : boxes)
        EXPECT_EQ(box.rfind("Invalid Name|Sorry, ", 0), 0u) << box;
    EXPECT_NE(boxes[2].find("Pond File"), std::string::npos);
}

// ".." holds no separator and "C:world" no slash, so a search for slashes alone would let both
// through. The backslash is refused whatever the platform's own separator is.
INSTANTIATE_TEST_SUITE_P(Cases, UnsafeName,
                         ::testing::Values(NameCase{"ParentFolder", "../evil"}, NameCase{"Slash", "a/b"},
                                           NameCase{"Backslash", "..\\evil"}, NameCase{"DotDot", ".."},
                                           NameCase{"Empty", ""}, NameCase{"Drive", "C:world"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Save ---------------------------------------------------------------------

TEST_F(ShellTest, SaveProposesTheRememberedNameOnceOneIsKnown)
{
    // No file name is known yet, so the proposal falls back to the name in the world's parameters.
    std::strcpy(World_Header().params.WorldName, "StoredInside");
    EXPECT_EQ(SaveDialogProposal(), "StoredInside");

    // A load names the world by its file, not by the name stored inside.
    EXPECT_EQ(LoadDialogOk({"AutoSave", "DefaultWorld"}, 1, RunDirectly), kDialogOk);
    // The selection is an index into the list: 1 is its second entry.
    EXPECT_EQ(loaded, std::vector<std::string>{"DefaultWorld"});
    EXPECT_EQ(SaveDialogProposal(), "DefaultWorld");

    EXPECT_EQ(SaveDialogOk("Mine"), kDialogOk);
    EXPECT_EQ(saved, std::vector<std::string>{"Mine"});
    // A successful save replaces the name remembered from the load.
    EXPECT_EQ(SaveDialogProposal(), "Mine");

    // A long name is cut to what a name field holds.
    EXPECT_EQ(SaveDialogOk(std::string(100, 'w')), kDialogOk);
    // 100 letters come out as kMaxNameLength letters. The name is shortened without a message,
    // unlike an unsafe name, which is refused.
    EXPECT_EQ(saved.back(), std::string(kMaxNameLength, 'w'));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellTest, SaveAsksBeforeReplacingASavedWorldAndNoKeepsTheDialogOpen)
{
    std::filesystem::create_directory("DataDir");
    // A single byte is no world, so the question depends on the file being there and not on what
    // it holds.
    WriteFileBytes("DataDir/Garden.lif", "x");
    answerYes = false;
    EXPECT_EQ(SaveDialogOk("Garden"), kStayOpen);
    EXPECT_TRUE(saved.empty());
    answerYes = true;
    EXPECT_EQ(SaveDialogOk("Garden"), kDialogOk);
    EXPECT_EQ(SaveDialogOk("Orchard"), kDialogOk); // no world of that name: no question
    EXPECT_EQ(saved, (std::vector<std::string>{"Garden", "Orchard"}));
    const std::string question = "REPLACE WORLD|A world named \"Garden\" is already saved.\nReplace it with this one?";
    // The same question twice: for the answer No and for the answer Yes. "Orchard" adds none.
    EXPECT_EQ(questions, (std::vector<std::string>{question, question}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellTest, OnceARoundRebuiltTheWorldSaveProposesANameNoSavedWorldHas)
{
    std::filesystem::create_directory("DataDir");
    // With both the plain name and "-1" taken, the first free proposal for a rebuilt world is
    // "SmallWorld-2".
    for (const char* world : {"SmallWorld", "SmallWorld-1"})
        WriteFileBytes(std::string("DataDir/") + world + ".lif", "x");
    EXPECT_EQ(LoadDialogOk({"SmallWorld"}, 0, RunDirectly), kDialogOk);
    NoteRoundEvent(RoundEvent::Continued);
    EXPECT_EQ(SaveDialogProposal(), "SmallWorld"); // the world of that file still runs
    // From here the running world is no longer the one in the file, and proposing the file's name
    // would invite the user to replace it.
    NoteRoundEvent(RoundEvent::ExtinctionRestart);
    EXPECT_EQ(SaveDialogProposal(), "SmallWorld-2");
    // Saving names the running world again.
    EXPECT_EQ(SaveDialogOk("Regrown"), kDialogOk);
    EXPECT_EQ(SaveDialogProposal(), "Regrown");

    // The start-up world, named by its WorldName, after a session's end.
    FileNameMemory() = {};
    std::strcpy(World_Header().params.WorldName, "SmallWorld");
    // The end of a session counts as a rebuild just as a restart after extinction does, also when
    // the name comes from the parameters and not from a file.
    NoteRoundEvent(RoundEvent::SessionEnded);
    EXPECT_EQ(SaveDialogProposal(), "SmallWorld-2");
    // A name of no saved world is proposed as it is.
    std::strcpy(World_Header().params.WorldName, "Unsaved");
    // The rebuilt mark is still set here; the suffix is added only when a saved world has the
    // name.
    EXPECT_EQ(SaveDialogProposal(), "Unsaved");
    // The suffix fits in a name field.
    const std::string longest(kMaxNameLength, 'w');
    WriteFileBytes("DataDir/" + longest + ".lif", "x");
    // The longest name, marked both as known from a file and as rebuilt, so the proposal needs a
    // suffix where there is no room for one.
    FileNameMemory() = {longest, true, true};
    // "-1" takes two characters, so the name gives up its last two and the whole stays at
    // kMaxNameLength.
    EXPECT_EQ(SaveDialogProposal(), longest.substr(0, kMaxNameLength - 2) + "-1");

    // A new world from the dialog is named by its own name.
    NewWorldForm form;
    FillNewWorldForm(World_Header().params, form);
    EXPECT_EQ(NewWorldOk(form, RunDirectly), kDialogOk);
    // Building a new world clears both marks, so the next proposal starts from the new world's own
    // name.
    EXPECT_FALSE(FileNameMemory().fileNameKnown);
    EXPECT_FALSE(FileNameMemory().worldRebuilt);
    EXPECT_TRUE(questions.empty());
}

TEST_F(ShellTest, FailedSaveIsReportedAndTheDialogStaysOpen)
{
    saveSucceeds = false;
    EXPECT_EQ(SaveDialogOk("Elsewhere"), kStayOpen);
    EXPECT_EQ(boxes, std::vector<std::string>{"FILE ACCESS PROBLEM|Couldn't save file."});
    // A name is remembered only after a save that worked, so the failed "Elsewhere" leaves no
    // trace.
    EXPECT_FALSE(FileNameMemory().fileNameKnown);
}

// ---- Load ---------------------------------------------------------------------

TEST_F(ShellTest, LoadListsWorldFilesByNameInListBoxOrder)
{
    // A directory with the right ending, which the list has to leave out.
    std::filesystem::create_directories("DataDir/folder.lif");
    // Four of these are worlds. "Upper.LIF" has the ending in the wrong case, ".lif" has no name
    // before it, and "world.lif.bak" ends in something else. The expected order ignores case: by
    // plain character codes "AutoSave" and "DefaultWorld" would both come before "apple".
    for (const char* file : {"b.lif", "DefaultWorld.lif", "AutoSave.lif", "apple.lif", "notes.txt",
                             "Upper.LIF", "ParamDefaults.prm", ".lif", "world.lif.bak"})
        WriteFileBytes(std::filesystem::path("DataDir") / file, "x");
    EXPECT_EQ(ListWorldFiles("DataDir"),
              (std::vector<std::string>{"apple", "AutoSave", "b", "DefaultWorld"}));

    std::filesystem::create_directory("Empty");
    // An empty directory and a missing one both give an empty list, so the caller needs no check
    // of its own before listing.
    EXPECT_TRUE(ListWorldFiles("Empty").empty());
    EXPECT_TRUE(ListWorldFiles("Missing").empty());
}

TEST_F(ShellTest, LoadWithoutSelectionJustClosesAndAFailedLoadKeepsTheRunningWorld)
{
    // -1 stands for no selection, with an empty list and with a filled one; the dialog closes and
    // nothing is loaded.
    EXPECT_EQ(LoadDialogOk({}, -1, RunDirectly), kDialogOk);
    EXPECT_EQ(LoadDialogOk({"a"}, -1, RunDirectly), kDialogOk);
    EXPECT_TRUE(loaded.empty());

    loadSucceeds = false;
    // A failed load closes the dialog, whereas a failed save keeps it open.
    EXPECT_EQ(LoadDialogOk({"Gone"}, 0, RunDirectly), kDialogOk);
    // A refused file takes nothing from the running world: no new one.
    loadProblem = "a world of 100000 x 100000 units needs 9.6 GB of memory, more than the 1.0 GB "
                  "the address-space limit (ulimit -v) leaves";
    EXPECT_EQ(LoadDialogOk({"Huge"}, 0, RunDirectly), kDialogOk);
    // The reason was still unset for "Gone", so its box has the plain message; "Huge" has the
    // reason on a second line.
    EXPECT_EQ(boxes, (std::vector<std::string>{"FILE ACCESS PROBLEM|Couldn't load file.",
                                               "FILE ACCESS PROBLEM|Couldn't load file.\n" + loadProblem}));
    EXPECT_EQ(newWorldCalls, 0);
    EXPECT_FALSE(FileNameMemory().fileNameKnown);
    // Each refusal is logged with its reason.
    const std::string log = ReadFileBytes("ErrorLog.txt");
    // The boxes do not name the file, so the log is where a refusal can be matched to its world.
    EXPECT_NE(log.find("--> LOGGED: "), std::string::npos) << log;
    EXPECT_NE(log.find("Dialog: Couldn't load the world \"Gone\""), std::string::npos) << log;
    EXPECT_NE(log.find("Dialog: Couldn't load the world \"Huge\": " + loadProblem), std::string::npos) << log;
}

// ---- Update Graphics -----------------------------------------------------------

TEST_F(ShellTest, UpdateGraphicsSetsAValueInRangeAndStaysOpenOtherwise)
{
    World_Header().params.GraphicsUpdate = 3;
    // The proposal is text, ready for the edit field.
    EXPECT_EQ(UpdateGraphicsProposal(), "3");
    EXPECT_EQ(UpdateGraphicsOk("0"), kStayOpen);
    EXPECT_EQ(UpdateGraphicsOk(""), kStayOpen);
    // The two refused values changed neither the view nor the update rate.
    EXPECT_FALSE(mapMode);
    EXPECT_EQ(UpdateGraphicsOk("100000"), kDialogOk);
    EXPECT_EQ(graphicsUpdates, std::vector<int32_t>{100000});
    // Too small a number and an empty field get the same message.
    const std::string range = RangeBox("Graphics Frame Update", 1, 100000);
    EXPECT_EQ(boxes, (std::vector<std::string>{range, range}));
    // Drawing only every so many rounds shows the map; every round keeps the
    // view as it is.
    EXPECT_TRUE(mapMode);
    // 1 is tried with the map off and then with it on: it must neither switch the map on nor
    // switch it off.
    mapMode = false;
    EXPECT_EQ(UpdateGraphicsOk("1"), kDialogOk);
    EXPECT_FALSE(mapMode);
    mapMode = true;
    EXPECT_EQ(UpdateGraphicsOk("1"), kDialogOk);
    EXPECT_TRUE(mapMode);
    EXPECT_EQ(graphicsUpdates, (std::vector<int32_t>{100000, 1, 1}));
}

// ---- Help and dialog numbers -----------------------------------------------------

TEST(HelpText, NineBlocksEachEndingWithAnEmptyLineInCrLf)
{
    const std::string text = HelpText();
    EXPECT_EQ(text.rfind("HELP ZOETROPICA...\r\n=================\r\nLOAD WORLD DIALOG:", 0), 0u);
    for (size_t i = 0; i < text.size(); ++i) {
        // The test for i > 0 comes first, so a line feed at the very start fails the check without
        // reading before the text.
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
    std::vector<std::string> blocks;
    // Cuts the text at each empty line. A block runs up to the CR LF CR LF that ends it, and the
    // next starts 4 characters later. The loop ends properly only if the last block is closed the
    // same way; otherwise find gives npos and the ASSERT stops the test.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n\r\n", start);
        ASSERT_NE(end, std::string::npos);
        blocks.push_back(text.substr(start, end - start));
        start = end + 4;
    }
    // The entry that opens each block, in order; it fixes both the number of blocks and their
    // sequence.
    const std::vector<std::string> firstEntries = {
        "HELP ZOETROPICA...", "NEW WORLD DIALOG:", "World:",          "Number of Blocks:", "World Size:",
        "Start Num Plants:",  "Herbivores Only:",  "Allow Speciation:", "Import Animals:"};
    // An ASSERT, since the loop below uses one index for both vectors.
    ASSERT_EQ(blocks.size(), firstEntries.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].rfind(firstEntries[i], 0), 0u) << blocks[i];
    // Entries further inside the blocks, looked for anywhere in the text, so their order is left
    // open.
    for (const char* entry : {"SAVE WORLD DIALOG:", "UPDATE GRAPHICS DIALOG:", "Number Energy Sources:",
                              "Start Number of Animals:", "Plant Food Mult:", "Plant Grow Period:",
                              "Plants Head Start:", "Leave Corpses:", "All Plants Edible:", "Pond File:",
                              "Export Animals:"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
}

TEST(HelpKeys, NameEveryKeyAndMenuEntryTheWindowAnswers)
{
    std::string inputs;
    for (const HelpKey& key : HelpKeys()) {
        // The line feed keeps the entries apart, so a searched name cannot be put together from
        // the end of one and the start of the next.
        inputs += std::string(key.input) + "\n";
        EXPECT_GT(std::strlen(key.action), 0u) << key.input;
    }
    for (const char* input : {"Up", "Down", "Left", "Right", "A / Q", "Escape", "Alt+/", "creature", "\"file\"",
                              "\"option\"", "\"help\"", "\"full screen map\""})
        EXPECT_NE(inputs.find(input), std::string::npos) << input;

    // The watcher's keys are a list of their own and are searched separately, so a key missing
    // here is not hidden by one in the list above.
    std::string watcherInputs;
    for (const HelpKey& key : WatcherKeys())
        watcherInputs += std::string(key.input) + "\n";
    for (const char* input : {"Space", "+ / -", "F2", "F12", "G", "I", "Tab", "O, H", "C", "F1"})
        EXPECT_NE(watcherInputs.find(input), std::string::npos) << input;
}

TEST_F(ShellTest, UnsupportedDialogTypeIsFatal)
{
    // The About dialog has its own function, ShowAboutDialog, so ShowDialog does not take its
    // type. EXPECT_EXIT runs the call in a child process, which is the one that ends with code 1.
    EXPECT_EXIT(ShowDialog(kAboutDialog), ::testing::ExitedWithCode(1), "");
    // The child's memory is gone by now, but the log it wrote is on disk in the shared working
    // directory.
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("Dialog: Unsupported DialogType"), std::string::npos);
}

} // namespace
