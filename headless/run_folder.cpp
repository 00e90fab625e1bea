/*
 * Guards a run's folder with a lock and writes its files so that a final name appears only on
 * whole content. Prepare or PrepareToContinue comes first, since they set the folder that Write
 * and the statistics calls use; Hold alone does not. A new run then calls StartStats, while a
 * continued one already has its table open. AddStats appends rows to a growing file, and
 * FinishStats gives it its final name.
 */
#include "run_folder.h"

#include "file_lock.h"
#include "safe_file.h"

#include <unistd.h>

#include <system_error>
#include <vector>

namespace {

std::filesystem::path Growing(const std::filesystem::path& path)
{
    std::filesystem::path temporary = path;
    temporary += ".part";
    return temporary;
}

} // namespace

std::string WritableFolderProblem(const std::filesystem::path& dir)
{
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error))
        return "'" + dir.string() + "' is not a folder";
    // The process id keeps probes of several programs in one folder apart.
    const std::filesystem::path probe =
        dir / (".zoetropica-probe-" + std::to_string(static_cast<long>(getpid())));
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
        return "cannot write in '" + dir.string() + "'";
    std::fclose(file);
    std::filesystem::remove(probe, error);
    return {};
}

bool WriteFileWhole(const std::filesystem::path& path, const std::string& bytes)
{
    return WriteFileReplacing(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFileWhole(const std::filesystem::path& path, size_t limit, std::string& bytes)
{
    std::vector<uint8_t> read;
    const std::string problem = ReadWholeFile(path, limit, read);
    // Runs even after a failed read, so callers must test the returned text before using the
    // bytes.
    bytes.assign(read.begin(), read.end());
    return problem;
}

std::unique_ptr<LockedFile> LockRunFolder(const std::filesystem::path& dir, bool& held)
{
    auto lock = std::make_unique<LockedFile>(dir / kLockFile, LockedFile::Mode::TryUpdateOrCreate);
    // Must be asked before the lock object is given up, because a null result alone does not tell
    // a busy folder from a file system without locks.
    held = lock->HeldElsewhere();
    return lock->IsOpen() ? std::move(lock) : nullptr;
}

bool RunFolderHeld(const std::filesystem::path& dir)
{
    std::error_code error;
    // Taking the lock would create the file, so a folder without one is answered first and left
    // untouched.
    if (!std::filesystem::exists(dir / kLockFile, error))
        return false;
    bool held = false;
    // The returned lock is dropped at once, so a free folder is held only for a moment.
    LockRunFolder(dir, held);
    return held;
}

RunFolder::RunFolder() = default;

std::string RunFolder::Hold(const std::filesystem::path& dir)
{
    if (holding_)
        return {};
    bool held = false;
    lock_ = LockRunFolder(dir, held);
    if (held)
        return "the run folder '" + dir.string() + "' is in use by another runner (it holds " +
               kLockFile + " there): wait until that run ends";
    // A file system without locks still takes the run, unguarded.
    holding_ = true;
    return {};
}

RunFolder::~RunFolder()
{
    // Closes without renaming: a run that never reached FinishStats leaves its rows under the
    // temporary name.
    if (stats_ != nullptr)
        std::fclose(stats_);
}

std::string RunFolder::Prepare(const std::filesystem::path& dir)
{
    dir_ = dir;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return "cannot make the run folder '" + dir.string() + "': " + error.message();
    const std::string held = Hold(dir);
    if (!held.empty())
        return held;
    if (std::filesystem::exists(dir / kSummaryFile, error))
        return "the run folder '" + dir.string() +
               "' already holds a finished run (summary.json); choose another folder";
    return WritableFolderProblem(dir);
}

std::string RunFolder::PrepareToContinue(const std::filesystem::path& dir, const std::string& stats)
{
    dir_ = dir;
    const std::string held = Hold(dir);
    if (!held.empty())
        return held;
    std::error_code error;
    // Comes after the lock and before the other changes, so a later failure leaves the folder
    // marked unfinished. Removing a file that is not there is no error.
    std::filesystem::remove(dir / kSummaryFile, error);
    if (error)
        return "cannot take up the run folder '" + dir.string() + "': " + error.message();
    const std::string problem = WritableFolderProblem(dir);
    if (!problem.empty())
        return problem;
    // The old table goes, so that no outdated stats.csv stands beside the growing one.
    std::filesystem::remove(dir / kStatsFile, error);
    stats_ = std::fopen(Growing(dir_ / kStatsFile).c_str(), "wb");
    if (stats_ == nullptr)
        return "cannot write " + Growing(dir_ / kStatsFile).string();
    AddStats(stats);
    return statsFailed_ ? "cannot write " + Growing(dir_ / kStatsFile).string() : std::string();
}

bool RunFolder::Write(const char* name, const std::string& bytes)
{
    return WriteFileWhole(dir_ / name, bytes);
}

bool RunFolder::StartStats(const std::string& header)
{
    stats_ = std::fopen(Growing(dir_ / kStatsFile).c_str(), "wb");
    if (stats_ == nullptr)
        return false;
    AddStats(header);
    return !statsFailed_;
}

void RunFolder::AddStats(const std::string& row)
{
    if (stats_ == nullptr)
        return;
    statsText_ += row;
    // Each row reaches the file at once, so an unfinished run shows how far
    // it came.
    if (std::fwrite(row.data(), 1, row.size(), stats_) != row.size() || std::fflush(stats_) != 0)
        statsFailed_ = true;
}

bool RunFolder::FinishStats()
{
    if (stats_ == nullptr)
        return false;
    const bool closed = CloseDurably(stats_);
    // Cleared so that the destructor does not close the stream again; a second FinishStats then
    // returns false.
    stats_ = nullptr;
    if (statsFailed_ || !closed)
        return false;
    std::error_code error;
    std::filesystem::rename(Growing(dir_ / kStatsFile), dir_ / kStatsFile, error);
    return !error;
}
