// F11's recordings in the installed program under the virtual X server, at
// 10 rounds a frame: without ffmpeg on the PATH a folder of PNG frames of the
// window's size; with an "ffmpeg" that keeps what it is given, every frame as
// raw RGB with the size and rate in its arguments, and a recording that runs
// when another world begins or the program ends finished (ffmpeg's input
// closed and ffmpeg waited for); with a real ffmpeg, if one is installed, an
// MP4. The program tells each start and stop on its standard error, which the
// test reads. With ZOE_SHOT_DIR set, a recorded frame and the screen at the
// start are kept there.
#include "installed_program.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/stat.h>

#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int64_t kFrameBytes = int64_t{kWidth} * kHeight * 3;
constexpr int kRoundsPerFrame = 10;

// What the program said when a recording stopped.
struct Stopped {
    int64_t frames = -1;
    int64_t firstRound = 0, lastRound = 0;
    std::string path;
};

class Recordings : public ZoetropicaProgram {
protected:
    // The program with `path` as its PATH, its standard error kept; up to
    // kRoundsPerFrame rounds a frame ("+" from 1 through 2 and 5).
    void StartWithPath(const std::string& path)
    {
        ASSERT_TRUE(input.Connected());
        const std::string previous = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", path.c_str(), 1);
        ProgramStart how;
        how.errorFile = (Dir() / "stderr.txt").string();
        window = StartShowingTheWorld(program, input, how);
        setenv("PATH", previous.c_str(), 1);
        ASSERT_TRUE(window.has_value());
        for (int i = 0; i < 3; ++i)
            input.KeyOnWindow(*window, "plus");
    }

    // The lines of the standard error that match `pattern`, once there are
    // `count` of them (or what there is after a minute), each as the texts of
    // the pattern's groups (the whole match first).
    using Groups = std::vector<std::string>;
    static std::vector<Groups> WaitForLines(const std::string& pattern, size_t count)
    {
        const std::regex line("Zoetropica: " + pattern);
        std::vector<Groups> found;
        WaitUntil(
            [&] {
                found.clear();
                const std::string text = ReadFileBytes("stderr.txt");
                for (std::sregex_iterator it(text.begin(), text.end(), line), last; it != last; ++it)
                    found.emplace_back(it->begin(), it->end());
                return found.size() >= count;
            },
            60s);
        return found;
    }

    // F11 to stop, and the `count`th stop the program told.
    Stopped StopRecording(size_t count)
    {
        input.KeyOnWindow(*window, "F11");
        const std::vector<Groups> lines =
            WaitForLines(R"(Recording stopped: (\d+) frames of rounds (\d+) to (\d+) in (\S+)\n)", count);
        if (lines.size() < count)
            return {};
        const Groups& stop = lines[count - 1];
        return {std::stoll(stop[1]), std::stoll(stop[2]), std::stoll(stop[3]), stop[4]};
    }

    static int64_t FileSize(const fs::path& path)
    {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        return error ? 0 : static_cast<int64_t>(size);
    }

    // A frame a kRoundsPerFrame rounds: the rounds of the first and the last
    // frame that far apart, give or take a frame drawn again for the window.
    static void ExpectTheSpeedsRoundsPerFrame(const Stopped& stop)
    {
        EXPECT_NEAR(stop.lastRound - stop.firstRound, kRoundsPerFrame * (stop.frames - 1), 2 * kRoundsPerFrame)
            << stop.frames << " frames of rounds " << stop.firstRound << " to " << stop.lastRound;
    }

    XInputDriver input;
    RunningProgram program;
    std::optional<XWindowBox> window;
};

TEST_F(Recordings, PngFramesWithoutFfmpegAndRawFramesIntoFfmpegWhenItIsThere)
{
    // A PATH of one folder, without ffmpeg until the test puts one there.
    fs::create_directory("bin");
    ASSERT_NO_FATAL_FAILURE(StartWithPath((Dir() / "bin").string()));

    // Without ffmpeg: said, logged, and a folder of PNG files.
    input.KeyOnWindow(*window, "F11");
    const auto told = WaitForLines(R"(ffmpeg not found: recording PNG frames to (Recordings/EndToEnd-round\d+-\d{8}-\d{6})/ \(F11 stops\))", 1);
    ASSERT_EQ(told.size(), 1u) << ReadFileBytes("stderr.txt");
    const fs::path folder = told[0][1];
    KeepShot(input, "recording-started"); // the notice says so too
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder / "frame-000012.png"); }, 60s));
    const Stopped pngs = StopRecording(1);
    ASSERT_GE(pngs.frames, 12) << ReadFileBytes("stderr.txt");
    EXPECT_EQ(fs::path(pngs.path), folder);
    ExpectTheSpeedsRoundsPerFrame(pngs);
    int64_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(files, pngs.frames);
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("ffmpeg not found"), std::string::npos);
    // The last frame is the window's, and shows a world: colours of all
    // sorts, not one fill.
    char last[32];
    std::snprintf(last, sizeof last, "frame-%06lld.png", static_cast<long long>(pngs.frames));
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = stbi_load((folder / last).c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    std::set<uint32_t> colours;
    for (int64_t at = 0; at < int64_t{width} * height * 3; at += 3)
        colours.insert((uint32_t{pixels[at]} << 16) | (uint32_t{pixels[at + 1]} << 8) | pixels[at + 2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 1000u);
    if (const char* dir = std::getenv("ZOE_SHOT_DIR"))
        fs::copy_file(folder / last, fs::path(dir) / "recording-frame.png", fs::copy_options::overwrite_existing);

    // An "ffmpeg" on the PATH now: it keeps its arguments and its input, and
    // tells when it ended, a second after its input did.
    WriteFileBytes("bin/ffmpeg", "#!/bin/sh\n"
                                 "for a in \"$@\"; do echo \"$a\"; done > arguments.txt\n"
                                 "/bin/cat > frames.raw\n"
                                 "/bin/sleep 1\n"
                                 "echo done > finished.txt\n");
    chmod("bin/ffmpeg", 0755);
    input.KeyOnWindow(*window, "F11");
    const auto toFfmpeg = WaitForLines(R"(Recording to (Recordings/EndToEnd-round\d+-\d{8}-\d{6}\.mp4) \(F11 stops\))", 1);
    ASSERT_EQ(toFfmpeg.size(), 1u) << ReadFileBytes("stderr.txt");
    const std::string mp4 = toFfmpeg[0][1];
    ASSERT_TRUE(WaitUntil([] { return FileSize("frames.raw") >= 12 * kFrameBytes; }, 60s));
    const Stopped raw = StopRecording(2);
    ASSERT_GE(raw.frames, 12) << ReadFileBytes("stderr.txt");
    EXPECT_EQ(raw.path, mp4);
    ExpectTheSpeedsRoundsPerFrame(raw);
    EXPECT_EQ(ReadFileBytes("finished.txt"), "done\n") << "the stop did not wait for ffmpeg";
    EXPECT_EQ(FileSize("frames.raw"), raw.frames * kFrameBytes);
    const std::string arguments = ReadFileBytes("arguments.txt");
    for (const std::string& expected :
         {std::string("\n-pixel_format\nrgb24\n-video_size\n1280x1024\n-framerate\n30\n-i\npipe:0\n"),
          "\nfile:" + mp4 + "\n"})
        EXPECT_NE(arguments.find(expected), std::string::npos) << arguments;

    // A recording that runs when another world begins, or when the program
    // ends, is finished then.
    const auto recordAFrame = [&](size_t started) {
        fs::remove("finished.txt");
        fs::remove("frames.raw");
        input.KeyOnWindow(*window, "F11");
        ASSERT_EQ(WaitForLines("Recording to ", started).size(), started);
        ASSERT_TRUE(WaitUntil([] { return FileSize("frames.raw") >= kFrameBytes; }, 60s));
    };
    const auto expectFinished = [&](size_t stopped) {
        const auto stops = WaitForLines(R"(Recording stopped: (\d+) frames)", stopped);
        ASSERT_EQ(stops.size(), stopped);
        EXPECT_EQ(ReadFileBytes("finished.txt"), "done\n") << "ffmpeg was not waited for";
        EXPECT_EQ(FileSize("frames.raw"), std::stoll(stops[stopped - 1][1]) * kFrameBytes);
    };
    ASSERT_NO_FATAL_FAILURE(recordAFrame(2));
    ChooseFromFileMenu(input, FileEntry::New);
    const auto newWorld = input.WaitForWindow("New World", 60s);
    ASSERT_TRUE(newWorld.has_value()) << "no New World dialog";
    input.KeyOnWindow(*newWorld, "Return");
    ASSERT_TRUE(WaitUntilGone(input, "New World"));
    expectFinished(3);
    ASSERT_NO_FATAL_FAILURE(recordAFrame(3));
    EndWithoutSaving(program, input);
    expectFinished(4);
}

TEST_F(Recordings, AnInstalledFfmpegWritesAnMp4)
{
    const char* path = std::getenv("PATH");
    bool installed = false;
    std::string folders = path != nullptr ? path : "";
    for (size_t at = 0; at <= folders.size() && !installed;) {
        const size_t colon = std::min(folders.find(':', at), folders.size());
        installed = access((folders.substr(at, colon - at) + "/ffmpeg").c_str(), X_OK) == 0;
        at = colon + 1;
    }
    if (!installed)
        GTEST_SKIP() << "ffmpeg is not installed: the MP4 it writes is not checked";

    ASSERT_NO_FATAL_FAILURE(StartWithPath(folders));
    input.KeyOnWindow(*window, "F11");
    const auto told = WaitForLines(R"(Recording to (Recordings/EndToEnd-round\d+-\d{8}-\d{6}\.mp4) \(F11 stops\))", 1);
    ASSERT_EQ(told.size(), 1u) << ReadFileBytes("stderr.txt");
    // ffmpeg writes as it goes: the file grows.
    const fs::path mp4 = told[0][1];
    ASSERT_TRUE(WaitUntil([&] { return FileSize(mp4) > 0; }, 60s));
    const Stopped stop = StopRecording(1);
    ASSERT_GE(stop.frames, 1) << ReadFileBytes("stderr.txt");
    const std::string bytes = ReadFileBytes(mp4);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EndWithoutSaving(program, input);
}

} // namespace
