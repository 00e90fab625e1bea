// Real dialogs in windows of their own under the virtual X server, driven by
// input events put into SDL's queue before the dialog opens; the dialog takes
// them one per frame, as it would from a keyboard. They find the installed
// interface font in the working directory, as in the installed tree.
#include "dialog_style.h"
#include "dialogs.h"
#include "display_mode_dialog.h"
#include "main_loop.h"
#include "new_world_form.h"
#include "png_writer.h"
#include "progress_window.h"
#include "shell_fixture.h"
#include "window.h"
#include "world_progress.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace {

void PushKey(SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Presses a key every quarter second while it lives: a message box drops the
// keys typed before it came up, so they have to come while it is up.
class KeyWhileUp {
public:
    explicit KeyWhileUp(SDL_Scancode key) : key_(key), timer_(SDL_AddTimer(250, Press, this)) {}
    ~KeyWhileUp()
    {
        SDL_RemoveTimer(timer_);
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    }
    KeyWhileUp(const KeyWhileUp&) = delete;
    KeyWhileUp& operator=(const KeyWhileUp&) = delete;

private:
    static Uint32 Press(Uint32 interval, void* self)
    {
        PushKey(static_cast<KeyWhileUp*>(self)->key_);
        return interval;
    }
    SDL_Scancode key_;
    SDL_TimerID timer_;
};

class DialogWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const std::filesystem::path dist = std::getenv("ZOE_DIST_DIR");
        for (const char* file : {kDialogFontFile, kStartUpPictureFile})
            std::filesystem::create_symlink(dist / file, file);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A dialog that never ends is asked to quit, which ends it as Cancel.
        watchdog_ = SDL_AddTimer(20000, [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        }, nullptr);
    }
    void TearDown() override
    {
        SDL_RemoveTimer(watchdog_);
        SetDialogFrameHook(nullptr);
        // SDL stays up: closing the display would unload the OpenGL driver
        // before the leak check at exit could name its allocations.
        ShellTest::TearDown();
    }

    static void Key(SDL_Scancode scancode, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            PushKey(scancode);
    }

    static void Type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }

    // The world size is the sixth edit of the New World dialog: five Tabs from
    // the world name, where the dialog opens; tabbing into an edit selects
    // its text, so typing replaces it.
    static void TypeWorldSize(const char* text)
    {
        Key(SDL_SCANCODE_TAB, 5);
        Type(text);
    }

private:
    SDL_TimerID watchdog_ = 0;
};

TEST_F(DialogWindowTest, NewWorldTakesATypedWorldSizeAndOkBuildsTheWorld)
{
    TypeWorldSize("3000");
    Key(SDL_SCANCODE_RETURN); // the default button, OK

    EXPECT_EQ(ShowDialog(kNewWorldDialog), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(newWorldCalls, 1);
    ASSERT_TRUE(newWorldParams.has_value());
    EXPECT_EQ(newWorldParams->WorldSizeX, 3000);
    EXPECT_EQ(newWorldParams->WorldSizeY, 3000);
    EXPECT_EQ(newWorldParams->NumEnergySources, 5); // untouched fields as shown
    EXPECT_STREQ(newWorldParams->WorldName, "DefaultWorld");
}

TEST_F(DialogWindowTest, NewWorldKeepsItsWindowOpenAfterARangeMessage)
{
    TypeWorldSize("400");
    Key(SDL_SCANCODE_RETURN); // refused: the message, the dialog stays
    Key(SDL_SCANCODE_ESCAPE); // so Cancel is what ends it

    EXPECT_EQ(ShowDialog(kNewWorldDialog), 2);
    EXPECT_EQ(boxes, std::vector<std::string>{RangeBox("Size of World", 500, 100000)});
    EXPECT_EQ(newWorldCalls, 0);
}

TEST_F(DialogWindowTest, SaveRefusesAPathAndSavesAPlainName)
{
    std::strcpy(World_Header().params.WorldName, "Garden");
    Key(SDL_SCANCODE_END);
    Type("/../x"); // appended to the proposed name
    Key(SDL_SCANCODE_RETURN);
    Key(SDL_SCANCODE_BACKSPACE, 5);
    Type("2");
    Key(SDL_SCANCODE_RETURN);

    EXPECT_EQ(ShowDialog(kSaveDialog), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(saved, std::vector<std::string>{"Garden2"});
}

TEST_F(DialogWindowTest, LoadListsTheDataDirectoryAndLoadsTheChosenWorld)
{
    std::filesystem::create_directory("DataDir");
    WriteFileBytes("DataDir/Second.lif", "x");
    WriteFileBytes("DataDir/First.lif", "x");
    Key(SDL_SCANCODE_DOWN, 2);
    Key(SDL_SCANCODE_RETURN);

    EXPECT_EQ(ShowDialog(kLoadDialog), 1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Second"});
    EXPECT_EQ(FileNameMemory().currentFileName, "Second");
}

TEST_F(DialogWindowTest, HelpIgnoresEscapeAndClosesWithOk)
{
    Key(SDL_SCANCODE_ESCAPE);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(ShowDialog(kHelpDialog), 1);
}

TEST_F(DialogWindowTest, AQuitRequestEndsADialogAsCancelAndStaysQueued)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(ShowDialog(kUpdateGraphicsDialog), 2);
    EXPECT_TRUE(graphicsUpdates.empty());
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT)); // for the main loop to see
}

TEST_F(DialogWindowTest, TheLoadingWindowTakesTheProgressReportsWhileItIsUp)
{
    std::vector<int> outer;
    SetWorldBuildProgress([&](const char*, int done, int) { outer.push_back(done); });
    {
        ProgressWindow loading(ProgressWindowKind::Loading);
        ReportWorldBuildProgress("Growing plants", 1, 4);
        ReportWorldBuildProgress("Placing animals", 4, 4);
    }
    ReportWorldBuildProgress("Growing plants", 2, 4);
    EXPECT_EQ(outer, std::vector<int>{2}); // put back when the window went
    SetWorldBuildProgress(nullptr);
    ReportWorldBuildProgress("Growing plants", 3, 4); // nobody listens: nothing happens
    EXPECT_EQ(outer.size(), 1u);
}

// The frame before the last of each window, by title (the last is often the
// one in which the dialog ends and draws only part of itself); with
// ZOE_DIALOG_SHOTS naming a folder, also a PNG picture of it there, for a
// person to look at.
class SettledFrames {
public:
    explicit SettledFrames(std::string pictureSuffix = "") : suffix_(std::move(pictureSuffix))
    {
        SetDialogFrameHook([this](const DialogFrameFacts& facts) {
            Frame& frame = latest_[facts.title];
            if (frame.seen)
                frames[facts.title] = frame.facts;
            if (shots_ != nullptr && frame.seen)
                pictures_[facts.title] = std::move(frame.pixels);
            frame = {true, facts, shots_ != nullptr ? DialogFramePixels(facts) : std::vector<unsigned char>{}};
        });
    }
    ~SettledFrames()
    {
        SetDialogFrameHook(nullptr);
        for (const auto& [title, pixels] : pictures_) {
            datakit::Image shot(frames[title].width, frames[title].height, 3);
            shot.pixels = pixels;
            std::string name = title;
            for (char& c : name)
                c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            datakit::WritePng(std::filesystem::path(shots_) / (name + suffix_ + ".png"), shot);
        }
    }

    std::map<std::string, DialogFrameFacts> frames;

private:
    struct Frame {
        bool seen = false;
        DialogFrameFacts facts;
        std::vector<unsigned char> pixels;
    };
    std::string suffix_;
    const char* shots_ = std::getenv("ZOE_DIALOG_SHOTS");
    std::map<std::string, Frame> latest_;
    std::map<std::string, std::vector<unsigned char>> pictures_;
};

TEST_F(DialogWindowTest, EveryWindowShowsItsWholeContentInTheInterfaceFont)
{
    std::filesystem::create_directory("DataDir");
    for (const char* world : {"AutoSave", "DefaultWorld", "Garden", "Second Attempt With A Long Name"})
        WriteFileBytes(std::string("DataDir/") + world + ".lif", "x");
    SettledFrames shown;
    Key(SDL_SCANCODE_ESCAPE);
    ShowDialog(kSaveDialog);
    Key(SDL_SCANCODE_ESCAPE);
    ShowDialog(kUpdateGraphicsDialog);
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_ESCAPE);
    ShowDialog(kLoadDialog);
    Key(SDL_SCANCODE_ESCAPE);
    ShowDialog(kNewWorldDialog);
    Key(SDL_SCANCODE_RETURN);
    ShowDialog(kHelpDialog);
    Key(SDL_SCANCODE_RETURN);
    ShowAboutDialog();
    Key(SDL_SCANCODE_ESCAPE);
    ScreenMode chosen;
    RunDisplayModeDialog(DisplayModeDialogKind::MainProgram, &chosen);
    for (const ProgressWindowKind kind : {ProgressWindowKind::Loading, ProgressWindowKind::StartUp}) {
        ProgressWindow progress(kind);
        for (int i = 0; i < 2; ++i)
            ReportWorldBuildProgress("Growing plants", 3, 3); // painted again and again
    }

    const std::vector<std::string> titles = {"Save", "Update Graphics", "Load", "New World", "Help", "About",
                                             "Choose Full Screen Display Setting", "Loading ...",
                                             "Starting... Zoetropica"};
    EXPECT_EQ(shown.frames.size(), titles.size());
    for (const std::string& title : titles) {
        ASSERT_TRUE(shown.frames.count(title)) << title;
        const DialogFrameFacts& facts = shown.frames[title];
        EXPECT_EQ(facts.font, kDialogFontFile) << title;
        EXPECT_FALSE(facts.overflows) << title << " is cut off at " << facts.width << " x " << facts.height;
    }

    SettledFrames atEnd("_end"); // the Save dialog at the end of a run, and the message boxes
    Key(SDL_SCANCODE_ESCAPE);
    ShowExitDialog();
    SetMessageBoxHook(nullptr);
    SetQuestionHook(nullptr);
    {
        KeyWhileUp pressing(SDL_SCANCODE_RETURN);
        PlatformMessageBox("FILE ACCESS PROBLEM", "Couldn't load file.\nthe file ends inside the animal records, "
                                                  "which need 1 234 567 bytes more than it holds");
        PlatformAskYesNo("REPLACE WORLD", "A world named \"Garden\" is already saved.\nReplace it with this one?");
    }
    for (const std::string title : {"Save", "FILE ACCESS PROBLEM", "REPLACE WORLD"}) {
        ASSERT_TRUE(atEnd.frames.count(title)) << title;
        EXPECT_EQ(atEnd.frames[title].font, kDialogFontFile) << title;
        EXPECT_FALSE(atEnd.frames[title].overflows) << title;
    }

    SettledFrames tool("_tool"); // the display-mode tool's dialog, without "Save Settings"
    Key(SDL_SCANCODE_ESCAPE);
    RunDisplayModeDialog(DisplayModeDialogKind::Tool, nullptr);
    ASSERT_EQ(tool.frames.size(), 1u);
    EXPECT_FALSE(tool.frames.begin()->second.overflows);
}

TEST_F(DialogWindowTest, WithoutAUsableInterfaceFontTheDialogsWorkInTheBuiltInOne)
{
    const std::string font = ReadFileBytes(kDialogFontFile);
    ASSERT_GT(font.size(), 4000u);
    const struct {
        const char* name;
        std::optional<std::string> content; // nothing: no file
    } table[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"cut off", font.substr(0, 4000)},
        {"not a font", "Not a font at all, but long enough to have a table directory."},
    };
    for (const auto& row : table) {
        std::filesystem::remove(kDialogFontFile);
        if (row.content)
            WriteFileBytes(kDialogFontFile, *row.content);
        saved.clear();
        FileNameMemory() = {}; // the Save dialog proposes the world's name again
        SettledFrames shown;
        Key(SDL_SCANCODE_END);
        Type("2");
        Key(SDL_SCANCODE_RETURN);
        EXPECT_EQ(ShowDialog(kSaveDialog), 1) << row.name;
        EXPECT_EQ(saved, std::vector<std::string>{"DefaultWorld2"}) << row.name;
        ASSERT_TRUE(shown.frames.count("Save")) << row.name;
        EXPECT_NE(shown.frames["Save"].font, kDialogFontFile) << row.name;
        EXPECT_FALSE(shown.frames["Save"].overflows) << row.name;
    }
}

TEST_F(DialogWindowTest, EveryDialogIsFollowedByOneFrameOfTheWorld)
{
    using A = ShellAction;
    const struct {
        ShellAction action;
        SDL_Scancode closingKey;
    } table[] = {
        {{A::OpenDialog, kSaveDialog}, SDL_SCANCODE_ESCAPE},
        {{A::OpenDialog, kUpdateGraphicsDialog}, SDL_SCANCODE_RETURN},
        {{A::OpenDialog, kLoadDialog}, SDL_SCANCODE_ESCAPE},
        {{A::OpenDialog, kNewWorldDialog}, SDL_SCANCODE_ESCAPE},
        {{A::OpenDialog, kHelpDialog}, SDL_SCANCODE_RETURN},
        {{A::About}, SDL_SCANCODE_RETURN},
    };
    ShellState state;
    int expectedDraws = 0;
    for (const auto& row : table) {
        state.keys[kKeyUp] = true;
        Key(row.closingKey);
        PerformShellAction(row.action, state);
        EXPECT_EQ(draws, ++expectedDraws) << "dialog " << row.action.dialog;
        EXPECT_FALSE(state.keys[kKeyUp]) << "the dialog took the key's release";
    }
    EXPECT_EQ(graphicsUpdates, std::vector<int32_t>{1}); // the Update Graphics OK went through
}

TEST_F(DialogWindowTest, AMessageBoxStandsCentredOverTheMainWindowAndEnterOrEscapeAnswersIt)
{
    PlatformWindowOptions options;
    options.width = 640;
    options.height = 480;
    PlatformWindow mainWindow;
    ASSERT_TRUE(PlatformCreateWindow(options, mainWindow)) << PlatformLastError();
    SDL_SetWindowPosition(mainWindow.window, 0, 0);
    CentreDialogsOver(&mainWindow);
    SetMessageBoxHook(nullptr);
    SetQuestionHook(nullptr);
    std::vector<std::pair<int, int>> centres; // of each box, once laid out
    SetDialogFrameHook([&](const DialogFrameFacts&) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(SDL_GL_GetCurrentWindow(), &x, &y);
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
        centres.emplace_back(x + width / 2, y + height / 2);
    });
    for (const SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        KeyWhileUp pressing(key);
        PlatformMessageBox("FILE ACCESS PROBLEM", "Couldn't load file.\nthe file is too short");
    }
    {
        KeyWhileUp pressing(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(PlatformAskYesNo("REPLACE WORLD", "Replace it?"));
    }
    {
        KeyWhileUp pressing(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(PlatformAskYesNo("REPLACE WORLD", "Replace it?"));
    }
    SetDialogFrameHook(nullptr);
    CentreDialogsOver(nullptr);
    PlatformDestroyWindow(mainWindow);
    // The keys answered them, not the watchdog's quit request.
    SDL_PumpEvents();
    EXPECT_FALSE(SDL_HasEvent(SDL_QUIT));
    ASSERT_FALSE(centres.empty());
    EXPECT_NEAR(centres.back().first, 320, 2);
    EXPECT_NEAR(centres.back().second, 240, 2);
}

TEST_F(DialogWindowTest, AnEnterTypedWhileAMessageBoxIsUpDoesNotPressTheDialogsOkAgain)
{
    SetMessageBoxHook(nullptr);
    int boxesShown = 0;
    int boxFrames = 0;
    bool escaped = false;
    std::string lastTitle;
    SetDialogFrameHook([&](const DialogFrameFacts& facts) {
        if (facts.title == "Value out of Bounds") {
            if (lastTitle != facts.title) {
                ++boxesShown;
                boxFrames = 0;
            }
            // Once the box takes input: its Enter and a second one.
            if (++boxFrames == 3)
                Key(SDL_SCANCODE_RETURN, 2);
        } else if (boxesShown > 0 && !escaped) {
            escaped = true;
            Key(SDL_SCANCODE_ESCAPE);
        }
        lastTitle = facts.title;
    });
    Key(SDL_SCANCODE_BACKSPACE);
    Type("0");
    Key(SDL_SCANCODE_RETURN); // out of range: the message
    EXPECT_EQ(ShowDialog(kUpdateGraphicsDialog), 2);
    SetDialogFrameHook(nullptr);
    EXPECT_EQ(boxesShown, 1);
    EXPECT_TRUE(graphicsUpdates.empty());
}

TEST_F(DialogWindowTest, TheSaveDialogAtTheEndGoesBackToTheWorldOnEscapeAndSavesOnEnter)
{
    ShellState state;
    state.quitRequested = true;
    state.keys[kKeyEscape] = true;
    const auto never = [] { return false; };
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(EndRun(state, never), std::nullopt);
    EXPECT_FALSE(state.quitRequested);
    EXPECT_FALSE(state.keys[kKeyEscape]) << "the Escape that led to the dialog would end the loop again";
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(saved.empty());

    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(EndRun(state, never), 0);
    EXPECT_EQ(saved, std::vector<std::string>{"DefaultWorld"});
}

TEST_F(DialogWindowTest, AnEndFromOutsideWhileTheSaveDialogIsOpenSavesAsAutoSave)
{
    int asked = 0;
    Key(SDL_SCANCODE_ESCAPE); // the dialog ends unanswered, as an end request ends it
    ShellState state;
    EXPECT_EQ(EndRun(state, [&] { return ++asked > 1; }), 0);
    EXPECT_EQ(saved, std::vector<std::string>{"AutoSave"});
}

TEST_F(DialogWindowTest, TheDisplayModeListOpensWithTheDesktopModeSoOkTakesIt)
{
    // The virtual X server has the one mode 1280 x 1024 at 24 bits.
    Key(SDL_SCANCODE_RETURN);
    ScreenMode chosen{1280, 1050, 32};
    EXPECT_EQ(RunDisplayModeDialog(DisplayModeDialogKind::MainProgram, &chosen), 1);
    EXPECT_EQ(chosen.width, 1280);
    EXPECT_EQ(chosen.height, 1024);
    EXPECT_EQ(chosen.depth, 24);
    EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), "D1280, 1024, 24;");
}

} // namespace
