#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Zoetropica --replay RUN_DIR [--at ROUND] [--pause-at ROUND] shows a run that
// zoetropica-headless kept with --out: the window starts from the run's
// starting state ("start.bin", with the generator as it stood) or, with
// --at, from the run's checkpoint when that stands at or before ROUND, and
// runs on to ROUND, without drawing, before the window opens; from there the rounds go exactly
// as the headless run's did. The view then draws its particles and wind from
// a generator of its own (a normal start shares the world's, and a watched
// world goes differently from an unwatched one), the world uses no pond, and
// saves leave the rounds that follow unchanged. --pause-at stops the rounds
// when the run round reaches ROUND (the view goes on).

struct ReplayOptions {
    std::string runDir;
    std::optional<int64_t> at;
    std::optional<int64_t> pauseAt;
};

// Reads the program's arguments: --version, or a replay, or none. "" or the
// one line saying what is wrong; `replay` is left empty without --replay.
std::string ParseProgramArgs(int argc, const char* const* argv, bool& version,
                             std::optional<ReplayOptions>& replay);

// Where a replay starts: a world state and the run round it stands at.
struct ReplayStart {
    std::vector<uint8_t> worldState;
    int64_t round = 0;
    int64_t goTo = 0; // the round the window opens at
    std::optional<int64_t> pauseAt;
    uint32_t seed = 0;
    bool runUsedPond = false;
};

// Reads and checks the run folder before any window opens: "" or why the
// run cannot be replayed.
std::string PrepareReplay(const ReplayOptions& options, ReplayStart& start);

// Makes the shell's world start, step and save those of the replay.
void UseReplay(ReplayStart start);

// Rounds the replayed run has done (its run round).
int64_t ReplayRound();
