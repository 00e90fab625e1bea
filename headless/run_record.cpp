#include "run_record.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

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

void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// A cursor over the JSON text.
struct JsonReader {
    std::string_view text;
    size_t at = 0;

    void SkipBlanks()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool String(std::string& out)
    {
        out.clear();
        if (!Take('"'))
            return false;
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= text.size())
                return false;
            const char e = text[at++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (at + 4 > text.size())
                    return false;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = text[at++];
                    if (!std::isxdigit(static_cast<unsigned char>(h)))
                        return false;
                    code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h))
                                                                 ? h - '0'
                                                                 : std::tolower(h) - 'a' + 10);
                }
                AppendUtf8(out, code);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    // A number, true, false or null, as written.
    bool Word(std::string& out)
    {
        SkipBlanks();
        const size_t start = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) ||
                                    text[at] == '-' || text[at] == '+' || text[at] == '.'))
            ++at;
        out = text.substr(start, at - start);
        return !out.empty();
    }
};

} // namespace

std::vector<std::string> SplitCsvLine(const std::string& line)
{
    // Every comma ends a cell, so an empty last cell counts too.
    std::vector<std::string> cells(1);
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
    for (size_t i = 0; i < fields.size(); ++i)
        text += std::string("  \"") + fields[i].first + "\": " + fields[i].second +
                (i + 1 < fields.size() ? ",\n" : "\n");
    return text + "}\n";
}

bool ReadFlatJson(std::string_view text, std::map<std::string, std::string>& fields)
{
    fields.clear();
    JsonReader r{text};
    if (!r.Take('{'))
        return false;
    if (r.Take('}'))
        return true;
    do {
        std::string key, value;
        if (!r.String(key) || !r.Take(':'))
            return false;
        r.SkipBlanks();
        const bool quoted = r.at < text.size() && text[r.at] == '"';
        if (!(quoted ? r.String(value) : r.Word(value)))
            return false;
        fields[key] = value;
    } while (r.Take(','));
    if (!r.Take('}'))
        return false;
    r.SkipBlanks();
    return r.at == text.size();
}
