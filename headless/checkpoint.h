#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A run's checkpoint, in its run folder: "checkpoint/state.bin" holds all a
// run needs to go on exactly as if it had never stopped, and
// "checkpoint/world.lif" beside it the world at that round, for any reader
// of world files (the continuation needs only state.bin).
//
// state.bin: the 8 bytes "ZOECKPT\n", a format version (4 bytes), the number
// of sections (4), then each section as its name's length (4), the name, its
// length (8) and its bytes, and last an FNV-1a 64-bit checksum (8) of all
// that came before; numbers little-endian. Sections: "world" (the
// simulation's state), "run" (the runner's counters, options and statistics
// table so far), "evolution" (the evolution record's state, evolution_files.h);
// readers pass over sections they do not know, so another recorder can add
// its own.
//
// "start.bin" in the run folder itself is a file of the same form with the
// "world" and "run" sections of round 0, kept after the run: the window's
// replay starts there (or at the checkpoint, when it stands nearer).
inline constexpr const char* kStartState = "start.bin";
inline constexpr const char* kCheckpointDir = "checkpoint";
inline constexpr const char* kCheckpointState = "state.bin";
inline constexpr const char* kCheckpointWorld = "world.lif";
inline constexpr uint32_t kCheckpointVersion = 1;
// Rounds between checkpoints of a run with a run folder unless
// --checkpoint-every says otherwise.
inline constexpr int64_t kDefaultCheckpointRounds = 100000;

struct CheckpointSection {
    std::string name;
    std::vector<uint8_t> bytes;
};
using Checkpoint = std::vector<CheckpointSection>;

std::vector<uint8_t> EncodeCheckpoint(const Checkpoint& checkpoint);
// "" when `bytes` are a whole, undamaged checkpoint of a version this program
// reads, else the reason.
std::string DecodeCheckpoint(const std::vector<uint8_t>& bytes, Checkpoint& checkpoint);
// The section of that name, or nullptr.
const std::vector<uint8_t>* FindSection(const Checkpoint& checkpoint, std::string_view name);

// The runner's section: where the run stands and what it was started with.
struct RunProgress {
    std::vector<std::string> arguments; // the starting command line, after the program
    std::string workDir;                // the folder it worked in (after --dir)
    uint32_t seed = 0;
    int64_t rounds = 0;
    int64_t animalRounds = 0;
    int64_t extinctionRestarts = 0;
    int64_t sessionsEnded = 0;
    int32_t session = 0;
    double seconds = 0; // spent in rounds so far
    std::string stats;  // stats.csv so far
    // What the record says of the run's start.
    std::string command;
    int64_t startedAt = 0; // nanoseconds since 1970 (UTC)
    std::string paramsText;
    std::optional<std::string> pondPath;
    std::optional<std::string> pondDigest;
};
std::vector<uint8_t> EncodeRunProgress(const RunProgress& progress);
bool DecodeRunProgress(const std::vector<uint8_t>& bytes, RunProgress& progress);

// Writes world.lif, then state.bin, each under a temporary name that is on
// the device before it is renamed over the old one: a run killed at any point
// leaves a usable state.bin (the old or the new). "" or what failed.
std::string WriteCheckpoint(const std::filesystem::path& runDir, const std::vector<uint8_t>& world,
                            const Checkpoint& checkpoint);
// Reads and checks runDir's state.bin: "" or why it cannot be used.
std::string ReadCheckpoint(const std::filesystem::path& runDir, Checkpoint& checkpoint);
