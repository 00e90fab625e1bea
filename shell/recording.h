#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// F11's recordings: every frame the main window draws while one runs is a
// frame of it, so it shows the rounds per frame of the speed chosen. They go
// into "Recordings" in the working folder, beside F12's "Screenshots". With
// ffmpeg on the PATH the frames go to it through a pipe as raw RGB and it
// writes "NAME.mp4" with the encoder it takes for MP4 (H.264 where it has
// one); without it, the frames are PNG files in a folder
// ("NAME/frame-000001.png", ...). ffmpeg runs in a process group of its own,
// so that a Ctrl-C meant for the program leaves it to finish the file.

inline constexpr const char* kRecordingFolder = "Recordings";
// How fast the recording plays, in frames per second.
inline constexpr int kRecordingFrameRate = 30;
// Frames handed on that the writers have not taken yet, at most: the view
// waits for them beyond that rather than lose a frame.
inline constexpr size_t kRecordingQueueFrames = 4;
// Threads that write PNG files, each a frame at a time: a frame of 1280 x
// 1024 takes one about a seventh of a second to encode, several times as
// long as the view takes to draw it. ffmpeg's pipe takes the frames in
// order, from one.
inline constexpr int kPngWriters = 3;

// One recording, its frames written by threads of its own.
class FrameRecording {
public:
    // A recording named `stem` in `folder` (made if missing) of frames
    // `width` x `height` (even, as an MP4 wants them); null when it cannot
    // start, with why in `problem`.
    static std::unique_ptr<FrameRecording> Start(const std::filesystem::path& folder, const std::string& stem,
                                                 int width, int height, std::string& problem);
    ~FrameRecording(); // finishes it when Finish was not called
    FrameRecording(const FrameRecording&) = delete;
    FrameRecording& operator=(const FrameRecording&) = delete;

    // Hands on a frame (RGB rows from the top); false once writing has failed
    // (Finish then tells why).
    bool Add(std::vector<uint8_t> frame);
    // Writes the frames handed on and ends the recording (ffmpeg's input
    // closed and ffmpeg waited for): "" when the file is whole, else why not.
    std::string Finish();

    // The MP4 file, or the folder of the PNG files.
    const std::filesystem::path& Path() const { return path_; }
    bool ThroughFfmpeg() const { return ffmpeg_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The frames written so far (after a failure, not always the first so
    // many of the PNG files).
    int64_t Frames();

private:
    FrameRecording(int width, int height) : width_(width), height_(height) {}
    // 0, or the error of starting ffmpeg (ENOENT when there is none).
    int StartFfmpeg();
    void WriteFrames();
    // "" or why the frame could not be written.
    std::string WriteFrame(const std::vector<uint8_t>& frame, int64_t number);
    std::string EndFfmpeg();

    std::filesystem::path path_;
    const int width_, height_;
    int pipe_ = -1;    // ffmpeg's input
    pid_t ffmpeg_ = -1;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    bool closing_ = false;
    std::string failure_; // the first
    int64_t taken_ = 0;   // by the writers
    int64_t written_ = 0;
    std::vector<std::thread> writers_;
};

// The program's recording, on the frames of the main window, before their
// swap. F11 asked to start or stop: starts one on this frame (named after
// the world, its round and the time) or finishes the one that runs; else
// adds this frame to the one that runs, if any. What happens is told in a
// notice and on the standard error; a missing ffmpeg and a recording that
// fails are logged too.
void RecordTheFrame(bool startOrStop, int width, int height);
// Finishes the recording that runs, if any: the program ends, another world
// begins.
void FinishRecording();
// The frames of the recording that runs, or -1.
int64_t FramesRecorded();
