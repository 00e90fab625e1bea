#pragma once
#include "stats_log.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a run leaves for scripts: the statistics as CSV rows and the summary
// as a flat JSON object. Pure formatting and reading, so the runner, the
// sweep driver and the tests share one definition.

// The CSV header: session, round (the world's real round number), run_round
// (rounds since the run began, counting on across restarts), then the
// statistics log's columns after its first, under the log's own names, then
// NumSpecies (the species census of the evolution record).
std::string StatsCsvHeader();
// One row, LF ended, holding the values the statistics log line of `sample`
// shows, with the log's precision, then the number of species; a cell is
// empty where the log shows "no value" or a figure made from one (StatsCells).
std::string StatsCsvRow(const StatsSample& sample, int32_t session, int64_t runRound,
                        int32_t species);

// The cells of one CSV line (the tables here hold no quoted commas); "" is
// one empty cell.
std::vector<std::string> SplitCsvLine(const std::string& line);

// Why a run ended.
// NoRoom: a session's world would have left the disk less than its reserve
// (kDiskReserveBytes), and the experiment stopped before that round.
enum class RunEnd { RoundsDone, ExperimentConcluded, Interrupted, NoRoom };
const char* RunEndName(RunEnd end);       // "rounds_done", ...
const char* RunEndSentence(RunEnd end);   // "rounds done", ...

struct RunSummary {
    RunEnd ended = RunEnd::RoundsDone;
    int exitStatus = 0;
    int64_t rounds = 0;
    double seconds = 0;
    int64_t animalRounds = 0;
    int64_t extinctionRestarts = 0;
    int64_t sessionsEnded = 0;
    int32_t session = 0;  // at the end
    int32_t timestep = 0; // at the end
    int32_t animals = 0;  // living at the end
    int32_t plants = 0;   // at the end
    int64_t pondExports = 0;
    int64_t pondImports = 0;
    uint32_t seed = 0;
    std::string world; // the final world's file in the run folder, "" if none
    // Provenance: the program, the command, the machine and the times, and
    // what the run read besides its seed.
    std::string version;
    std::string commit;
    std::string command;
    std::string host;
    std::string started; // ISO 8601 UTC, when the program began
    std::string endedAt; // ISO 8601 UTC, when the record was written
    std::string paramsDigest; // SHA-256 of params.txt
    std::optional<std::string> pond;       // its path, none when the run used no pond
    std::optional<std::string> pondDigest; // SHA-256 of it at the start, none without a file
};

// The figures of the summary line, shared by the line and the JSON.
struct SummaryFigures {
    double roundsPerSecond;
    double meanAnimals;
    double nsPerAnimalRound;
};
SummaryFigures FiguresOf(int64_t rounds, double seconds, int64_t animalRounds);

// The object, one field a line, LF ended.
std::string FormatSummaryJson(const RunSummary& summary);

// Reads a flat JSON object of strings, numbers, true, false and null into
// key -> value text (strings unescaped, the rest as written), with the
// simulation's JSON reader (json_text.h). False when the text is not such an
// object, or gives a key twice.
bool ReadFlatJson(std::string_view text, std::map<std::string, std::string>& fields);
