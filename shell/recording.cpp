/*
 * Turns the main window's frames into a video or a folder of pictures. FrameRecording is a bounded
 * queue: the drawing thread adds frames, and writer threads take them out and write them with the
 * lock released. One mutex and one condition variable cover the queue, the closing flag, the first
 * failure and the counts. Finish lets the writers empty the queue and joins them before it closes
 * ffmpeg's input. The functions at the end manage the program's one recording; `running` has no
 * lock, so they belong on a single thread.
 */
#include "recording.h"

#include "errorlog.h"
#include "frame_files.h"
#include "main_loop.h"
#include "view_actions.h"
#include "window_overlay.h"
#include "world.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

extern char** environ;

std::unique_ptr<FrameRecording> FrameRecording::Start(const fs::path& folder, const std::string& stem, int width,
                                                      int height, std::string& problem)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        problem = "could not make the folder " + folder.string() + ": " + error.message();
        return nullptr;
    }
    std::unique_ptr<FrameRecording> recording(new FrameRecording(width, height));
    // Chosen before ffmpeg starts, because StartFfmpeg puts path_ among the arguments.
    recording->path_ = FreeFramePath(folder, stem, ".mp4");
    const int ffmpegError = recording->StartFfmpeg();
    // ENOENT means that no ffmpeg was found, the one error that leads to PNG files; others end the
    // start.
    if (ffmpegError == ENOENT) {
        recording->path_ = FreeFramePath(folder, stem, "");
        // create_directory returns false without an error for a folder that already exists.
        // Testing both keeps the frames out of a folder this recording did not make.
        if (!fs::create_directory(recording->path_, error) || error) {
            problem = "could not make the folder " + recording->path_.string() + ": " + error.message();
            return nullptr;
        }
    } else if (ffmpegError != 0) {
        problem = std::string("could not start ffmpeg: ") + std::strerror(ffmpegError);
        return nullptr;
    }
    // The threads start last, since they read path_, pipe_ and ffmpeg_ without the lock. They hold
    // the object's bare address, which stays the same when the unique_ptr is returned.
    for (int n = recording->ThroughFfmpeg() ? 1 : kPngWriters; n > 0; --n)
        recording->writers_.emplace_back(&FrameRecording::WriteFrames, recording.get());
    return recording;
}

FrameRecording::~FrameRecording()
{
    // No writers means that Finish has run or that Start gave up before making them; either way no
    // thread or ffmpeg is left to wait for.
    if (!writers_.empty())
        Finish();
}

int FrameRecording::StartFfmpeg()
{
    int ends[2];
    // Close-on-exec keeps the writing end out of ffmpeg, which would otherwise hold its own input
    // open and never see it end. The copy made on its standard input does not inherit the flag.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    // "file:" keeps a world name with a colon from being read as a protocol.
    std::vector<std::string> arguments = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pixel_format", "rgb24",
        "-video_size", std::to_string(width_) + "x" + std::to_string(height_),
        "-framerate", std::to_string(kRecordingFrameRate), "-i", "pipe:0",
        "-pix_fmt", "yuv420p", "-y", "file:" + path_.string(),
    };
    std::vector<char*> argv;
    // These pointers lead into `arguments`, which must stay unchanged until the spawn.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // posix_spawnp returns the error number itself and does not report through errno.
    const int spawned = posix_spawnp(&ffmpeg_, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, ffmpeg holds the reading end alone, so writing after it has ended
    // gives EPIPE rather than blocking on a full pipe.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        // A failed spawn may leave any value here; -1 makes ThroughFfmpeg false, which sends the
        // frames to PNG files.
        ffmpeg_ = -1;
        return spawned;
    }
    pipe_ = ends[1];
    return 0;
}

bool FrameRecording::Add(std::vector<uint8_t> frame)
{
    std::unique_lock lock(mutex_);
    // With four frames waiting, the drawing thread blocks here until a writer takes one. A failure
    // must end the wait too, because the writers then stop.
    changed_.wait(lock, [this] { return queue_.size() < kRecordingQueueFrames || !failure_.empty(); });
    if (!failure_.empty())
        return false;
    queue_.push_back(std::move(frame));
    // Writers and the drawing thread wait on the same condition variable, so waking just one could
    // wake the wrong side.
    changed_.notify_all();
    return true;
}

void FrameRecording::WriteFrames()
{
    // A write to an ffmpeg that has ended fails with EPIPE instead of ending
    // the program; the signal stays pending on this thread and goes with it.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_ || !failure_.empty(); });
        // Closing alone does not end a writer: it goes on until the queue is empty. After a
        // failure it leaves at once.
        if (queue_.empty() || !failure_.empty())
            return;
        const std::vector<uint8_t> frame = std::move(queue_.front());
        queue_.pop_front();
        // Numbered under the same lock as the removal, so picture numbers follow drawing order
        // even when three writers finish out of turn. The first frame is 1.
        const int64_t number = ++taken_;
        lock.unlock();
        const std::string problem = WriteFrame(frame, number);
        lock.lock();
        if (problem.empty()) {
            ++written_;
        } else if (failure_.empty()) {
            // Later failures of other writers do not replace this one. Emptying the queue drops
            // the frames that nobody will write.
            failure_ = problem;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

std::string FrameRecording::WriteFrame(const std::vector<uint8_t>& frame, int64_t number)
{
    if (!ThroughFfmpeg()) {
        char name[32];
        // Six digits with leading zeros keep the names in frame order when sorted, up to 999999.
        std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(number));
        return WriteRgbPng(path_ / name, width_, height_, frame);
    }
    const uint8_t* bytes = frame.data();
    size_t left = frame.size();
    // A pipe may take only part of a frame per call: 1280 x 1024 pixels are 3,932,160 bytes, so
    // the loop moves on by what was accepted.
    while (left > 0) {
        const ssize_t n = write(pipe_, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EPIPE ? "ffmpeg stopped taking frames" : std::string("writing to ffmpeg: ") + std::strerror(errno);
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    return {};
}

std::string FrameRecording::Finish()
{
    {
        // Set under the lock, so a writer that has just tested the condition but is not yet asleep
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& writer : writers_)
        writer.join();
    // The empty list also tells the destructor that nothing is left to finish. With the writers
    // joined, failure_ can be read without the lock.
    writers_.clear();
    std::string problem = failure_;
    if (ThroughFfmpeg()) {
        const std::string ended = EndFfmpeg();
        if (!ended.empty())
            problem = ended; // says more than the pipe's end
    }
    return problem;
}

std::string FrameRecording::EndFfmpeg()
{
    // The end of its input is what makes ffmpeg complete the file and exit; waiting for it before
    // closing would never end.
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    while (waitpid(ffmpeg_, &status, 0) < 0)
        if (errno != EINTR)
            return std::string("could not wait for ffmpeg: ") + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status))
        return "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
}

int64_t FrameRecording::Frames()
{
    const std::lock_guard lock(mutex_);
    return written_;
}

namespace {

struct ProgramRecording {
    std::unique_ptr<FrameRecording> recording;
    int32_t firstRound = 0; // of its first and its last frame
    int32_t lastRound = 0;
} running;

// On the standard error (and logged) in a line, in a notice in lines short
// enough for the window.
void Tell(const std::string& line, const std::string& notice, bool logged)
{
    std::fprintf(stderr, "Zoetropica: %s\n", line.c_str());
    if (logged)
        ErrorLogged(("Recording: " + line).c_str());
    // The notice is skipped while no view has filled this entry.
    if (ShellView().showNotice)
        ShellView().showNotice(notice, kNoticeMs);
}

void StartRecording(int width, int height)
{
    const int32_t round = World_Info().timestep;
    const std::string stem = FrameFileStem(World_Header().params.WorldName, round, FileTimeText());
    std::string problem;
    // An MP4 of yuv420p takes only even sizes: an odd window loses a column
    // or a row.
    std::unique_ptr<FrameRecording> recording =
        FrameRecording::Start(kRecordingFolder, stem, width & ~1, height & ~1, problem);
    if (!recording) {
        Tell("Recording failed: " + problem, "Recording failed:\n" + problem, true);
        return;
    }
    const std::string folder = recording->Path().parent_path().string() + "/";
    const std::string name = recording->Path().filename().string();
    if (recording->ThroughFfmpeg())
        Tell("Recording to " + folder + name + " (F11 stops)", "Recording to " + folder + "\n" + name + " (F11 stops)",
             false);
    else
        Tell("ffmpeg not found: recording PNG frames to " + folder + name + "/ (F11 stops)",
             "ffmpeg not found: recording PNG frames to " + folder + "\n" + name + "/ (F11 stops)", true);
    running = {std::move(recording), round, round};
}

// `problem` ends it early (with what FrameRecording::Finish says, if more).
void EndRecording(std::string problem)
{
    FrameRecording& recording = *running.recording;
    const std::string finished = recording.Finish();
    if (!finished.empty())
        problem = finished;
    // Counted after Finish, when no writer can add to it any more.
    const std::string frames = std::to_string(recording.Frames()) + " frames of rounds " +
                               std::to_string(running.firstRound) + " to " + std::to_string(running.lastRound);
    const std::string where = "in " + recording.Path().string();
    if (problem.empty())
        Tell("Recording stopped: " + frames + " " + where, "Recording stopped: " + frames + "\n" + where, false);
    else
        Tell("Recording stopped, " + problem + ": " + frames + " " + where,
             "Recording stopped (ErrorLog.txt says why):\n" + problem + "\n" + frames + "\n" + where, true);
    // Comes last, because `recording` refers to the object this destroys.
    running.recording.reset();
}

} // namespace

void RecordTheFrame(bool startOrStop, int width, int height)
{
    if (startOrStop && running.recording) {
        EndRecording({});
        return;
    }
    if (startOrStop)
        StartRecording(width, height);
    // A start comes through here as well, so the frame on which it was asked for becomes the
    // recording's first. After a failed start there is nothing to add to.
    if (!running.recording)
        return;
    FrameRecording& recording = *running.recording;
    // Compares the even sizes: going from 1281 to 1280 wide keeps the recording, going from 1280
    // to 1278 ends it.
    if ((width & ~1) != recording.Width() || (height & ~1) != recording.Height()) {
        EndRecording("the window's size changed");
        return;
    }
    running.lastRound = World_Info().timestep;
    // No reason is passed on, since Finish returns the failure that made Add refuse.
    if (!recording.Add(ReadBackBufferRgb(recording.Width(), recording.Height())))
        EndRecording({});
}

void FinishRecording()
{
    if (running.recording)
        EndRecording({});
}

int64_t FramesRecorded()
{
    return running.recording ? running.recording->Frames() : -1;
}
