// A recording's two ways to disk, the frames as PNG files when there is no
// ffmpeg and through ffmpeg's pipe when there is (here a script in its place
// that keeps what it got), and how it ends when the disk, the folder or
// ffmpeg fail: with a reason, the program still running.
#include "recording.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4;
constexpr int kHeight = 2;

std::vector<uint8_t> Frame(uint8_t shade)
{
    return std::vector<uint8_t>(kWidth * kHeight * 3, shade);
}

uint32_t BigEndian(const std::string& bytes, size_t at)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// A PATH of one folder of the test's own, with an "ffmpeg" script in it when
// one is given.
class RecordingTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const char* path = std::getenv("PATH");
        previousPath_ = path != nullptr ? path : "";
        fs::create_directory("bin");
        setenv("PATH", (Dir() / "bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", previousPath_.c_str(), 1);
        TempDirTest::TearDown();
    }

    static void FakeFfmpeg(const std::string& body)
    {
        WriteFileBytes("bin/ffmpeg", "#!/bin/sh\n" + body);
        chmod("bin/ffmpeg", 0755);
    }

private:
    std::string previousPath_;
};

TEST_F(RecordingTest, WithoutFfmpegTheFramesArePngFilesInAFolderOfTheirOwn)
{
    fs::create_directories("Recordings/Garden-round5-20260301-120005"); // taken
    std::string problem;
    auto recording = FrameRecording::Start("Recordings", "Garden-round5-20260301-120005", kWidth, kHeight, problem);
    ASSERT_NE(recording, nullptr) << problem;
    EXPECT_FALSE(recording->ThroughFfmpeg());
    EXPECT_EQ(recording->Path(), "Recordings/Garden-round5-20260301-120005-2");
    for (uint8_t shade : {10, 20, 30})
        ASSERT_TRUE(recording->Add(Frame(shade)));
    EXPECT_EQ(recording->Finish(), "");
    EXPECT_EQ(recording->Frames(), 3);
    for (const char* name : {"frame-000001.png", "frame-000002.png", "frame-000003.png"}) {
        const std::string png = ReadFileBytes(recording->Path() / name);
        ASSERT_GE(png.size(), 24u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(kWidth));
        EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(kHeight));
    }
    EXPECT_FALSE(fs::exists(recording->Path() / "frame-000004.png"));
}

TEST_F(RecordingTest, FfmpegGetsEveryFrameAsRawRgbAndTheSizeAndRateInItsArguments)
{
    // It reports once its input has ended, a while later: Finish waits.
    FakeFfmpeg("for a in \"$@\"; do echo \"$a\"; done > arguments.txt\n"
               "/usr/bin/wc -c > bytes.txt\n"
               "/bin/sleep 1\n"
               "echo done > finished.txt\n");
    std::string problem;
    auto recording = FrameRecording::Start("Recordings", "Garden:7-round5-20260301-120005", kWidth, kHeight, problem);
    ASSERT_NE(recording, nullptr) << problem;
    EXPECT_TRUE(recording->ThroughFfmpeg());
    EXPECT_EQ(recording->Path(), "Recordings/Garden:7-round5-20260301-120005.mp4");
    for (int frame = 0; frame < 25; ++frame)
        ASSERT_TRUE(recording->Add(Frame(static_cast<uint8_t>(frame))));
    EXPECT_EQ(recording->Finish(), "");
    EXPECT_EQ(recording->Frames(), 25);
    EXPECT_EQ(ReadFileBytes("finished.txt"), "done\n");
    EXPECT_EQ(std::stoll(ReadFileBytes("bytes.txt")), 25 * kWidth * kHeight * 3);
    const std::string arguments = ReadFileBytes("arguments.txt");
    for (const char* expected :
         {"\n-f\nrawvideo\n-pixel_format\nrgb24\n-video_size\n4x2\n-framerate\n30\n-i\npipe:0\n",
          "\nfile:Recordings/Garden:7-round5-20260301-120005.mp4\n"})
        EXPECT_NE(arguments.find(expected), std::string::npos) << arguments;
}

TEST_F(RecordingTest, AFailureEndsTheRecordingWithItsReason)
{
    const struct {
        const char* what;
        const char* ffmpeg; // the script, or none
        const char* reason;
    } cases[] = {
        {"ffmpeg that ends at once", "exit 3\n", "ffmpeg failed (exit status 3)"},
        {"ffmpeg killed", "kill -9 $$\n", "ffmpeg was ended by signal 9"},
        {"a full disk", nullptr, "could not write Recordings/Garden/frame-000002.png: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("Recordings");
        fs::remove("bin/ffmpeg");
        if (c.ffmpeg != nullptr)
            FakeFfmpeg(c.ffmpeg);
        std::string problem;
        auto recording = FrameRecording::Start("Recordings", "Garden", 64, 64, problem);
        ASSERT_NE(recording, nullptr) << problem;
        if (c.ffmpeg == nullptr)
            fs::create_symlink("/dev/full", "Recordings/Garden/frame-000002.png");
        // Frames beyond what a pipe holds: writing to an ffmpeg that is
        // gone must fail rather than end the test's process.
        bool taken = true;
        for (int frame = 0; frame < 200 && taken; ++frame)
            taken = recording->Add(std::vector<uint8_t>(64 * 64 * 3, static_cast<uint8_t>(frame)));
        EXPECT_FALSE(taken);
        EXPECT_EQ(recording->Finish(), c.reason);
    }
}

TEST_F(RecordingTest, AFolderThatCannotBeMadeIsToldAndNothingStarts)
{
    WriteFileBytes("Recordings", "a file in the way");
    FakeFfmpeg("exit 0\n");
    std::string problem;
    EXPECT_EQ(FrameRecording::Start("Recordings", "Garden", kWidth, kHeight, problem), nullptr);
    EXPECT_EQ(problem.rfind("could not make the folder Recordings: ", 0), 0u) << problem;
}

} // namespace
