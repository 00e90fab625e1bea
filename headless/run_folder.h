#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

class LockedFile;

// The folder a run leaves its record in (--out DIR): "params.txt", "seed.txt",
// "start.bin" (the starting state, checkpoint.h), "stats.csv", "world.lif"
// and, last, "summary.json". Every file is written
// under a temporary name and renamed when it is whole, so a folder holding
// "summary.json" is complete and one without it is visibly unfinished.

inline constexpr const char* kSummaryFile = "summary.json";
inline constexpr const char* kStatsFile = "stats.csv";
inline constexpr const char* kWorldFile = "world.lif";
inline constexpr const char* kParamsFile = "params.txt";
inline constexpr const char* kSeedFile = "seed.txt";
// Held locked by the runner that works in the folder, for as long as it does.
inline constexpr const char* kLockFile = "runner.lock";

// "" when a file can be made in `dir` (tried, then removed), else why not.
std::string WritableFolderProblem(const std::filesystem::path& dir);

// Writes `bytes` to the path through a temporary file and a rename.
bool WriteFileWhole(const std::filesystem::path& path, const std::string& bytes);
// The whole of a regular file of at most `limit` bytes: "" when it was read,
// else why not (ReadWholeFile).
std::string ReadFileWhole(const std::filesystem::path& path, size_t limit, std::string& bytes);

// The most the readers take in of the files they read whole: parameter and
// sweep texts (hand-written, a few kilobytes), and the record files a run
// writes (statistics, lineage and genome tables, checkpoints, summaries).
inline constexpr size_t kParamTextLimit = size_t{1} << 20;
inline constexpr size_t kRecordFileLimit = size_t{1} << 30;

// Takes the lock of a run folder (its kLockFile, made if missing) without
// waiting; null when another runner holds it (`held` set) or the file
// system gives no lock.
std::unique_ptr<LockedFile> LockRunFolder(const std::filesystem::path& dir, bool& held);
// Whether a runner works in the folder now.
bool RunFolderHeld(const std::filesystem::path& dir);

class RunFolder {
public:
    RunFolder();
    ~RunFolder();

    // Holds the folder's lock for as long as this object lives, so that
    // neither a second runner nor a resuming sweep touches the folder; "" or
    // why not. Prepare and PrepareToContinue take it first.
    std::string Hold(const std::filesystem::path& dir);

    // Makes the folder (and its parents) and checks that it can be written
    // and holds no finished run; "" or one line saying why not.
    std::string Prepare(const std::filesystem::path& dir);
    const std::filesystem::path& Dir() const { return dir_; }

    bool Write(const char* name, const std::string& bytes);

    // Takes up the folder of a stopped run that goes on from a checkpoint:
    // its summary goes (the folder is unfinished again) and stats.csv starts
    // again from `stats`, the table as it stood at the checkpoint. "" or why
    // not.
    std::string PrepareToContinue(const std::filesystem::path& dir, const std::string& stats);

    // stats.csv grows under a temporary name while the run goes on.
    bool StartStats(const std::string& header);
    void AddStats(const std::string& row);
    // Everything written to stats.csv so far.
    const std::string& StatsSoFar() const { return statsText_; }
    // Renames it into place; false if any row failed to reach the disk.
    bool FinishStats();

private:
    std::unique_ptr<LockedFile> lock_;
    bool holding_ = false;
    std::filesystem::path dir_;
    std::FILE* stats_ = nullptr;
    std::string statsText_;
    bool statsFailed_ = false;
};
