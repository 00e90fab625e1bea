// The watcher's keys in the installed program under the virtual X server,
// each checked on screenshots and on the PNG files F12 writes (their names
// carry the world's round): F12 writes the window's size; Space stops the
// rounds while the camera still moves; "+" raises the rounds per second; F2
// and F1 show their windows. With ZOE_SHOT_DIR set, the screenshots are kept.
#include "installed_program.h"
#include "png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using datakit::Image;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Pixels of a box that are red (the statistics' text) in one shot only.
int RedChanged(const Image& a, const Image& b, const ScreenBox& box)
{
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            n += Red(a.Get(x, y)) != Red(b.Get(x, y)) ? 1 : 0;
    return n;
}

const ScreenBox kStatistics{0, 0, kWidth * 3 / 10, kHeight / 12};
const ScreenBox kGround{0, kHeight / 8, kWidth * 3 / 4 - 10, kHeight - 40};
const ScreenBox kFigures{0, kHeight * 9 / 100, kWidth / 3, kHeight * 22 / 100};
const ScreenBox kMiddle{kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4};

class WatchKeys : public ZoetropicaProgram {
protected:
    Image Shot(const std::string& name)
    {
        Image shot = input.Screenshot();
        EXPECT_EQ(shot.width, kWidth);
        if (const char* dir = std::getenv("ZOE_SHOT_DIR"))
            datakit::WritePng(fs::path(dir) / ("watch-" + name + ".png"), shot);
        return shot;
    }

    // Shots until one passes `check`, for 30 s at most; the last one either
    // way.
    Image ShotUntil(const std::string& name, const std::function<bool(const Image&)>& check)
    {
        return WaitForShot(input, "watch-" + name, check, 30s);
    }

    std::set<fs::path> Screenshots()
    {
        std::set<fs::path> files;
        std::error_code error;
        for (fs::directory_iterator it("Screenshots", error), end; !error && it != end; it.increment(error))
            files.insert(it->path());
        return files;
    }

    // F12, and the new file it wrote once it is whole, up to its closing
    // chunk (empty when none came).
    fs::path TakeScreenshotFile()
    {
        const std::set<fs::path> before = Screenshots();
        input.KeyOnWindow(*window, "F12");
        const std::string end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        fs::path written;
        WaitUntil(
            [&] {
                for (const fs::path& file : Screenshots())
                    if (!before.count(file) && file.extension() == ".png")
                        written = file;
                const std::string png = written.empty() ? std::string() : ReadFileBytes(written);
                return png.size() > end.size() && png.compare(png.size() - end.size(), end.size(), end) == 0;
            },
            30s);
        return written;
    }

    // F12 twice; the round in the first file's name. Once the second file
    // is whole, the program has handled the keys sent before the first and
    // has shown the frame it drew after them.
    int64_t RoundOnceTheKeysAreShown()
    {
        const int64_t round = RoundOf(TakeScreenshotFile());
        TakeScreenshotFile();
        return round;
    }

    // The world's round in a screenshot's name ("EndToEnd-round123-...").
    static int64_t RoundOf(const fs::path& file)
    {
        std::smatch match;
        const std::string name = file.filename().string();
        if (!std::regex_match(name, match, std::regex(R"(EndToEnd-round(\d+)-\d{8}-\d{6}(-\d+)?\.png)")))
            return -1;
        return std::stoll(match[1]);
    }

    // Rounds per second over about eight seconds, from the rounds in the
    // names of a screenshot every two seconds. At speed the small world may
    // die out and begin anew at round 0: a round below the one before counts
    // from 0.
    double RoundsPerSecond()
    {
        const auto start = std::chrono::steady_clock::now();
        int64_t last = RoundOf(TakeScreenshotFile());
        EXPECT_GE(last, 0);
        int64_t rounds = 0;
        for (int sample = 0; sample < 4; ++sample) {
            std::this_thread::sleep_for(2s);
            const int64_t round = RoundOf(TakeScreenshotFile());
            EXPECT_GE(round, 0);
            rounds += round >= last ? round - last : round;
            last = round;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GT(rounds, 0);
        return static_cast<double>(rounds) / seconds;
    }

    XInputDriver input;
    std::optional<XWindowBox> window;
};

TEST_F(WatchKeys, PauseSpeedScreenshotsFiguresAndKeys)
{
    RunningProgram program;
    window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value());

    // F12: a PNG of the window's size, named after the world and its round.
    const fs::path file = TakeScreenshotFile();
    ASSERT_FALSE(file.empty()) << "F12 wrote no file into Screenshots/";
    EXPECT_GE(RoundOf(file), 0) << file;
    const std::string png = ReadFileBytes(file);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto bigEndian = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(bigEndian(20), static_cast<uint32_t>(kHeight));

    // Space: the round and the statistics stand still, the camera moves.
    input.KeyOnWindow(*window, "space");
    const int64_t pausedRound = RoundOnceTheKeysAreShown();
    const Image pausedA = Shot("paused");
    std::this_thread::sleep_for(2s); // in which a running world would count on
    EXPECT_EQ(RoundOf(TakeScreenshotFile()), pausedRound) << "rounds ran while paused";
    const Image pausedB = Shot("paused-later");
    // (A changed digit turns a hundred pixels and more; a red creature may
    // show through the title bar here and there.)
    EXPECT_LT(RedChanged(pausedA, pausedB, kStatistics), 40) << "the statistics changed while paused";
    const Image moved = HoldKeyUntil(input, *window, "Up", "watch-paused-moved", [&](const Image& shot) {
        return Changed(pausedB, shot, kGround) > kWidth * kHeight / 20;
    });
    EXPECT_GT(Changed(pausedB, moved, kGround), kWidth * kHeight / 20) << "the camera did not move while paused";
    EXPECT_EQ(RoundOf(TakeScreenshotFile()), pausedRound) << "rounds ran while the camera moved";
    // The moved camera shows other creatures behind the see-through title bar.
    EXPECT_LT(RedChanged(pausedB, moved, kStatistics), 80);
    input.KeyOnWindow(*window, "space");

    // "+" up to 100 rounds a frame: many more rounds a second.
    const double slow = RoundsPerSecond();
    for (int i = 0; i < 6; ++i)
        input.KeyOnWindow(*window, "plus");
    const double fast = RoundsPerSecond();
    // Unloaded, fifty times as many; a machine busy with other work draws
    // the two nearer together.
    EXPECT_GT(fast, 1.5 * slow) << "rounds per second at 1 and at 100 rounds a frame: " << slow << ", " << fast;

    // F2 shows the figures under the statistics, F1 the keys in the middle.
    const Image plain = Shot("plain");
    input.KeyOnWindow(*window, "F2");
    const Image figures =
        ShotUntil("figures", [&](const Image& shot) { return Changed(plain, shot, kFigures) > 2000; });
    EXPECT_GT(Changed(plain, figures, kFigures), 2000) << "no figures under the statistics";
    input.KeyOnWindow(*window, "minus"); // back to a frame a round: the view keeps up with the keys
    for (int i = 0; i < 6; ++i)
        input.KeyOnWindow(*window, "minus");
    input.KeyOnWindow(*window, "space");
    RoundOnceTheKeysAreShown();
    const Image still = Shot("still");
    input.KeyOnWindow(*window, "F1");
    const Image keys = ShotUntil("keys", [&](const Image& shot) { return Changed(still, shot, kMiddle) > 20000; });
    EXPECT_GT(Changed(still, keys, kMiddle), 20000) << "no list of keys in the middle";

    EndWithoutSaving(program, input);
    // At 100 rounds a frame the small world may die out (which is logged);
    // nothing went wrong.
    EXPECT_EQ(ReadFileBytes("ErrorLog.txt").find("--> ERROR"), std::string::npos);
}

// The creature panel and Tab, on a world that has run a while (its defaults
// name it, so the program loads it). The live graph has its own test
// (life_view_e2e_test).
TEST_F(WatchKeys, TabSelectsAnimalsWhoseNetThePanelDraws)
{
    RunningProgram program;
    window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value());
    const ScreenBox panel{kWidth * 2 / 100 + 40, kHeight * 22 / 100, kWidth * 38 / 100, kHeight * 54 / 100};

    input.KeyOnWindow(*window, "space"); // a still world, so that only the selection changes
    input.KeyOnWindow(*window, "i");
    RoundOnceTheKeysAreShown();
    const Image none = Shot("panel-empty");
    input.KeyOnWindow(*window, "Tab");
    const Image first =
        ShotUntil("panel-first", [&](const Image& shot) { return Changed(none, shot, panel) > 5000; });
    EXPECT_GT(Changed(none, first, panel), 5000) << "Tab selected no animal whose net the panel draws";
    const auto lines = [](const Image& shot, const ScreenBox& box) {
        int n = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const auto p = shot.Get(x, y);
                // Green or red over the panel's dark ground, however weak
                // (the weakest lines are the faintest).
                n += (p[1] > p[0] + 25 && p[1] > p[2] + 15) || (p[0] > p[1] + 30 && p[0] > p[2] + 25) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(lines(first, panel), 150) << "no green or red connections in the net";
    input.KeyOnWindow(*window, "Tab");
    const Image second =
        ShotUntil("panel-second", [&](const Image& shot) { return Changed(first, shot, panel) > 500; });
    EXPECT_GT(Changed(first, second, panel), 500) << "a second Tab did not change the selection";

    EndWithoutSaving(program, input);
}

} // namespace
