/*
 * Turns a run's results into text for scripts, CSV rows for the statistics and a JSON object for
 * the summary, and takes both forms apart again. Header and row are built separately but must
 * agree on their columns: three of their own, those of the statistics log after its first, and the
 * species count last. The summary gets its derived rates from FiguresOf, which the runner's
 * closing line uses too, so the two show the same numbers.
 */
#include "run_record.h"

#include "json_text.h"

#include <cstdio>
#include <sstream>

namespace {

std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// An absent value becomes the bare word null, while a present but empty string becomes a quoted
// empty string, so the two stay distinct.
std::string JsonOrNull(const std::optional<std::string>& text)
{
    return text ? JsonString(*text) : std::string("null");
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

std::vector<std::string> SplitCsvLine(const std::string& line)
{
    // Every comma ends a cell, so an empty last cell counts too.
    std::vector<std::string> cells(1);
    // Nothing but the comma is special: "a,,b" gives three cells with an empty middle one, and a
    // line end left on the text stays in the last cell.
    for (const char c : line) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

std::string StatsCsvHeader()
{
    // The log's header names its columns; the first (thousands of rounds)
    // gives way to the real round numbers.
    std::istringstream names(kStatsLogHeader);
    std::string name;
    // The first name must be read and dropped before the loop. The stream splits at whitespace, so
    // a run of blanks between names becomes one comma.
    names >> name;
    std::string header = "session,round,run_round";
    while (names >> name)
        header += "," + name;
    return header + ",NumSpecies\n";
}

std::string StatsCsvRow(const StatsSample& sample, int32_t session, int64_t runRound,
                        int32_t species)
{
    // The log's own values and precision; an empty cell where it has none.
    std::string row =
        std::to_string(session) + "," + std::to_string(sample.timestep) + "," + std::to_string(runRound);
    for (const StatsCell& cell : StatsCells(sample)) {
        row += ",";
        // A cell that is neither whole nor known adds nothing after its comma, so the columns
        // behind it keep their places.
        if (cell.whole) {
            row += std::to_string(cell.count);
        } else if (cell.known) {
            char figure[64];
            std::snprintf(figure, sizeof figure, "%.4f", static_cast<double>(cell.figure));
            row += figure;
        }
    }
    return row + "," + std::to_string(species) + "\n";
}

const char* RunEndName(RunEnd end)
{
    switch (end) {
    case RunEnd::RoundsDone: return "rounds_done";
    case RunEnd::ExperimentConcluded: return "experiment_concluded";
    case RunEnd::Interrupted: return "interrupted";
    case RunEnd::NoRoom: return "no_room";
    }
    return "";
}

const char* RunEndSentence(RunEnd end)
{
    switch (end) {
    case RunEnd::RoundsDone: return "rounds done";
    case RunEnd::ExperimentConcluded: return "experiment concluded";
    case RunEnd::Interrupted: return "interrupted";
    case RunEnd::NoRoom: return "stopped, no room on the disk for a session's world";
    }
    return "";
}

// The divisors are tested first, so a run without rounds, time or animals reports 0 instead of
// infinity or NaN, which JSON cannot hold. For 1000 rounds in 2 seconds with 50000 animal rounds:
// 500 rounds per second, 50 animals on average and 2e9 / 50000 = 40000 ns per animal round.
SummaryFigures FiguresOf(int64_t rounds, double seconds, int64_t animalRounds)
{
    SummaryFigures f{};
    f.roundsPerSecond = seconds > 0 ? static_cast<double>(rounds) / seconds : 0.0;
    f.meanAnimals = rounds > 0 ? static_cast<double>(animalRounds) / static_cast<double>(rounds) : 0.0;
    f.nsPerAnimalRound = animalRounds > 0 ? seconds * 1e9 / static_cast<double>(animalRounds) : 0.0;
    return f;
}

std::string FormatSummaryJson(const RunSummary& s)
{
    const SummaryFigures f = FiguresOf(s.rounds, s.seconds, s.animalRounds);
    const std::vector<std::pair<const char*, std::string>> fields = {
        {"ended", JsonString(RunEndName(s.ended))},
        {"exit_status", std::to_string(s.exitStatus)},
        {"rounds", std::to_string(s.rounds)},
        {"seconds", Fixed(s.seconds, 3)},
        {"rounds_per_s", Fixed(f.roundsPerSecond, 1)},
        {"mean_animals", Fixed(f.meanAnimals, 1)},
        {"ns_per_animal_round", Fixed(f.nsPerAnimalRound, 1)},
        {"animal_rounds", std::to_string(s.animalRounds)},
        {"extinction_restarts", std::to_string(s.extinctionRestarts)},
        {"sessions_ended", std::to_string(s.sessionsEnded)},
        {"session", std::to_string(s.session)},
        {"timestep", std::to_string(s.timestep)},
        {"animals", std::to_string(s.animals)},
        {"plants", std::to_string(s.plants)},
        {"pond_exports", std::to_string(s.pondExports)},
        {"pond_imports", std::to_string(s.pondImports)},
        {"seed", std::to_string(s.seed)},
        {"world", s.world.empty() ? std::string("null") : JsonString(s.world)},
        {"version", JsonString(s.version)},
        {"commit", JsonString(s.commit)},
        {"command", JsonString(s.command)},
        {"host", JsonString(s.host)},
        {"started", JsonString(s.started)},
        {"ended_at", JsonString(s.endedAt)},
        {"params_digest", JsonString(s.paramsDigest)},
        {"pond", JsonOrNull(s.pond)},
        {"pond_digest", JsonOrNull(s.pondDigest)},
    };
    std::string text = "{\n";
    // Every field but the last gets a comma, since JSON allows none before the closing brace.
    for (size_t i = 0; i < fields.size(); ++i)
        text += std::string("  \"") + fields[i].first + "\": " + fields[i].second +
                (i + 1 < fields.size() ? ",\n" : "\n");
    return text + "}\n";
}

bool ReadFlatJson(std::string_view text, std::map<std::string, std::string>& fields)
{
    fields.clear();
    JsonReader in(text);
    return in.Object([&](const std::string& key) {
        // Creates the entry before its value is read, so after a failure the map may hold part of
        // the object.
        std::string& value = fields[key];
        return in.AtString() ? in.String(value) : in.Scalar(value);
    }) && in.AtEnd();
}
