// zoetropica-headless: runs a world without any window, at full speed, for
// experiments, sweeps and benchmarks. See HeadlessUsage() for the interface.
#include "build_info.h"
#include "checkpoint.h"
#include "data_path.h"
#include "evolution_files.h"
#include "genome_file.h"
#include "param_text.h"
#include "pond_file.h"
#include "provenance.h"
#include "random.h"
#include "run_folder.h"
#include "run_record.h"
#include "runner.h"
#include "safe_file.h"
#include "sha256.h"
#include "world.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t roundsStarted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
    // The world being built for the run stops growing; a world a round
    // rebuilds (after an extinction or a session's end) is built whole, or
    // the checkpoint after the round would hold less than the run.
    if (roundsStarted == 0)
        World_Interrupt();
}

class Progress;

// What the end of a run needs: main's, handed to each step.
struct RunState {
    HeadlessOptions options;
    uint32_t seed = 0;
    std::chrono::steady_clock::time_point start;
    int64_t rounds = 0;
    int64_t animalRounds = 0;
    double seconds = 0; // set when the rounds are over
    int64_t extinctionRestarts = 0;
    int64_t sessionsEnded = 0;
    // A continued run counts on from its checkpoint.
    int64_t roundsBefore = 0;
    double secondsBefore = 0;
    std::vector<std::string> arguments; // as the run was started, for its checkpoints
    std::string workDir;
    std::unique_ptr<RunFolder> folder; // with --out
    std::unique_ptr<EvolutionFiles> evolution; // with --out
    Progress* progress = nullptr;
    // For the record: how the program was started and what it read.
    std::string command;
    std::chrono::system_clock::time_point startedAt;
    std::string paramsText;
    std::optional<PondRecord> pond;
};

// Progress: a bar redrawn in place on a terminal, a plain line every few
// seconds otherwise.
class Progress {
public:
    Progress(const RunState& run, bool quiet, std::optional<int64_t> total)
        : run_(run), quiet_(quiet), terminal_(isatty(STDOUT_FILENO) != 0), total_(total)
    {
    }

    void Update(const WorldInfo& info)
    {
        if (quiet_)
            return;
        const auto now = std::chrono::steady_clock::now();
        const auto every = terminal_ ? std::chrono::milliseconds(200) : std::chrono::seconds(5);
        if (now - last_ < every)
            return;
        last_ = now;
        const RunState& run = run_;
        const double seconds = std::chrono::duration<double>(now - run.start).count();
        const double rate =
            seconds > 0 ? static_cast<double>(run.rounds - run.roundsBefore) / seconds : 0.0;
        std::string left;
        if (total_ && rate > 0)
            left = ClockText(static_cast<double>(*total_ - run.rounds) / rate);
        if (terminal_) {
            std::string bar;
            if (total_ && *total_ > 0) {
                const int width = 30;
                const int filled = static_cast<int>(width * run.rounds / *total_);
                bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(width - filled), '.') + "] ";
            }
            std::printf("\r%sround %lld%s  animals %d  plants %d  %.0f rounds/s%s   ", bar.c_str(),
                        static_cast<long long>(run.rounds), TotalText().c_str(), info.animals,
                        info.plants, rate, left.empty() ? "" : ("  " + left + " left").c_str());
            drewBar_ = true;
        } else {
            std::printf("round %lld%s animals=%d plants=%d timestep=%d rounds_per_s=%.1f%s\n",
                        static_cast<long long>(run.rounds), TotalText().c_str(), info.animals,
                        info.plants, info.timestep, rate,
                        left.empty() ? "" : (" left=" + left).c_str());
        }
        std::fflush(stdout);
    }

    void Finish()
    {
        if (drewBar_)
            std::printf("\n");
        drewBar_ = false;
    }

private:
    std::string TotalText() const
    {
        return total_ ? "/" + std::to_string(*total_) : std::string();
    }

    const RunState& run_;
    bool quiet_;
    bool terminal_;
    std::optional<int64_t> total_;
    bool drewBar_ = false;
    std::chrono::steady_clock::time_point last_{};
};

int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-headless: %s\n", line.c_str());
    return 2;
}

double SecondsSoFar(const RunState& run)
{
    return run.secondsBefore +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
}

// Where the run stands now, for its checkpoints and its start file.
RunProgress ProgressNow(const RunState& run)
{
    RunProgress progress;
    progress.arguments = run.arguments;
    progress.workDir = run.workDir;
    progress.seed = run.seed;
    progress.rounds = run.rounds;
    progress.animalRounds = run.animalRounds;
    progress.extinctionRestarts = run.extinctionRestarts;
    progress.sessionsEnded = run.sessionsEnded;
    progress.session = World_Header().SessionNumber;
    progress.seconds = SecondsSoFar(run);
    progress.stats = run.folder->StatsSoFar();
    progress.command = run.command;
    progress.startedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             run.startedAt.time_since_epoch())
                             .count();
    progress.paramsText = run.paramsText;
    if (run.pond) {
        progress.pondPath = run.pond->path;
        progress.pondDigest = run.pond->digest;
    }
    return progress;
}

// A failed checkpoint is reported, and the run goes on: its results are
// still sound, only a stop would lose more of it.
void SaveCheckpoint(const RunState& run)
{
    WorldCheckpoint world = World_Checkpoint();
    const Checkpoint checkpoint = {{"world", std::move(world.state)},
                                   {"run", EncodeRunProgress(ProgressNow(run))},
                                   {"evolution", run.evolution->SaveState()}};
    const std::string problem = WriteCheckpoint(run.folder->Dir(), world.world, checkpoint);
    if (!problem.empty())
        Fail("checkpoint not kept: " + problem);
}

uint32_t ClockSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(std::time(nullptr)) ^
           (static_cast<uint32_t>(getpid()) * 2654435761u) ^ static_cast<uint32_t>(ticks);
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty())
            text += ", ";
        text += item;
    }
    return text;
}

// Saves the final world where the options ask, completes the run folder and
// tells the terminal why the run ended and where its world went. Returns the
// exit status.
int FinishRun(RunState& run, RunEnd end)
{
    if (run.progress != nullptr)
        run.progress->Finish();

    int status = end == RunEnd::Interrupted ? kExitInterrupted : end == RunEnd::NoRoom ? 2 : 0;
    const WorldHeader& header = World_Header();
    const WorldParams& params = header.params;
    std::vector<std::string> worlds; // where the final world went
    std::vector<uint8_t> finalWorld;
    if (end == RunEnd::ExperimentConcluded) {
        // The world is gone: the last session's file is the final world.
        const fs::path last = DataFilePath(
            params.DataDirName, params.WorldName + std::to_string(header.SessionNumber), ".lif");
        if (ReadWholeFile(last, kRecordFileLimit, finalWorld).empty())
            worlds.push_back(last.string());
        if (!run.options.save.empty() && !finalWorld.empty()) {
            const fs::path saved = DataFilePath(params.DataDirName, run.options.save, ".lif");
            if (WriteFileReplacing(saved, finalWorld.data(), finalWorld.size())) {
                worlds.push_back(saved.string());
            } else {
                Fail("cannot save world '" + run.options.save + "' as " + saved.string());
                status = 2;
            }
        }
    } else {
        if (!run.options.save.empty()) {
            const fs::path saved = DataFilePath(params.DataDirName, run.options.save, ".lif");
            if (World_Save(run.options.save.c_str())) {
                worlds.push_back(saved.string());
            } else {
                Fail("cannot save world '" + run.options.save + "' as " + saved.string());
                status = 2;
            }
        }
        if (run.folder)
            finalWorld = World_Encode();
    }

    RunSummary summary;
    if (run.folder) {
        const fs::path& dir = run.folder->Dir();
        if (!finalWorld.empty()) {
            if (run.folder->Write(kWorldFile, std::string(finalWorld.begin(), finalWorld.end()))) {
                summary.world = kWorldFile;
                worlds.push_back((dir / kWorldFile).string());
            } else {
                Fail("cannot write " + (dir / kWorldFile).string());
                status = 2;
            }
        }
        if (!run.folder->FinishStats()) {
            Fail("cannot write " + (dir / kStatsFile).string());
            status = 2;
        }
        if (!run.evolution->Finish()) {
            Fail("cannot write the evolution record in " + dir.string());
            status = 2;
        }
    }

    // After a conclusion no world is left to count.
    const bool concluded = end == RunEnd::ExperimentConcluded;
    const WorldInfo info = concluded ? WorldInfo{0, 0, 0} : World_Info();
    const PondTraffic traffic = PondTrafficSoFar();
    summary.ended = end;
    summary.exitStatus = status;
    summary.rounds = run.rounds;
    summary.seconds = run.seconds;
    summary.animalRounds = run.animalRounds;
    summary.extinctionRestarts = run.extinctionRestarts;
    summary.sessionsEnded = run.sessionsEnded;
    summary.session = header.SessionNumber;
    summary.timestep = info.timestep;
    summary.animals = info.animals;
    summary.plants = info.plants;
    summary.pondExports = traffic.exported;
    summary.pondImports = traffic.imported;
    summary.seed = run.seed;
    summary.version = BuildVersion();
    summary.commit = BuildCommit();
    summary.command = run.command;
    summary.host = HostName();
    summary.started = UtcTimeText(run.startedAt);
    summary.endedAt = UtcTimeText(std::chrono::system_clock::now());
    summary.paramsDigest = Sha256Hex(run.paramsText);
    if (run.pond) {
        summary.pond = run.pond->path;
        summary.pondDigest = run.pond->digest;
    }
    if (run.folder && !run.folder->Write(kSummaryFile, FormatSummaryJson(summary))) {
        Fail("cannot write " + (run.folder->Dir() / kSummaryFile).string());
        status = 2;
    }
    // A finished run needs its checkpoint no more.
    if (run.folder && end != RunEnd::Interrupted) {
        std::error_code error;
        fs::remove_all(run.folder->Dir() / kCheckpointDir, error);
    }

    std::string line = std::string("ended: ") + RunEndSentence(end) + " after " +
                       std::to_string(run.rounds) + " rounds";
    if (concluded)
        line += ", session " + std::to_string(summary.session) + " the last";
    if (run.extinctionRestarts > 0)
        line += ", " + std::to_string(run.extinctionRestarts) + " extinction restarts";
    line += " (seed " + std::to_string(run.seed) + "); world ";
    line += worlds.empty() ? "not saved (--save NAME or --out DIR keep it)" : "in " + Joined(worlds);
    std::printf("%s\n%s\n", line.c_str(),
                FormatSummary(run.rounds, run.seconds, run.animalRounds).c_str());
    std::fflush(stdout);
    return status;
}

std::string DataDirProblem(const WorldParams& params)
{
    std::error_code error;
    if (fs::is_directory(params.DataDirName, error))
        return {};
    return "no data directory '" + std::string(params.DataDirName) + "' in " +
           fs::current_path(error).string() +
           ": run from an installation folder (or give --dir), or make the folder";
}

std::string SaveProblem(const WorldParams& params, const std::string& name)
{
    const fs::path target = DataFilePath(params.DataDirName, name, ".lif");
    std::error_code error;
    if (fs::exists(target, error) && !fs::is_regular_file(target, error))
        return "cannot save as " + target.string() + ": something that is not a world file is there";
    std::string problem = WritableFolderProblem(params.DataDirName);
    if (problem.empty())
        problem = ReplacingNameProblem(target);
    return problem.empty() ? problem : "cannot save as " + target.string() + ": " + problem;
}

// The defaults with the --set and --params changes, in their order.
std::string ApplyParamSources(const std::vector<ParamSource>& sources, WorldParams& params)
{
    for (const ParamSource& source : sources) {
        if (!source.isFile) {
            const std::string problem = ApplyParamSetting(params, source.text);
            if (!problem.empty())
                return "--set " + source.text + ": " + problem;
            continue;
        }
        std::string text;
        const std::string unread = ReadFileWhole(source.text, kParamTextLimit, text);
        if (!unread.empty())
            return "cannot read the parameter file '" + source.text + "': it " + unread;
        const std::string problem = ApplyParamsText(params, text, source.text);
        if (!problem.empty())
            return problem;
    }
    return {};
}

std::string WriteDefaults(const WorldParams& params)
{
    // Where Zoetropica looks at start-up: the built-in data directory.
    WorldParams builtIn;
    SetCompiledInDefaults(builtIn);
    const std::string problem = DataDirProblem(builtIn);
    if (!problem.empty())
        return problem;
    const fs::path path = DataFilePath(builtIn.DataDirName, "ParamDefaults", ".prm");
    uint8_t bytes[kWorldParamsBytes];
    EncodeWorldParams(params, bytes);
    if (!WriteFileReplacing(path, bytes, kWorldParamsBytes))
        return "cannot write " + path.string();
    // Not on standard output, which may be holding the printed parameters.
    std::fprintf(stderr, "zoetropica-headless: wrote %s\n", path.string().c_str());
    return {};
}

// --export-animals: the genome file of the loaded world (`worldPath`) or of
// the pond; the exit status.
int ExportAnimals(const HeadlessOptions& options, const std::string& worldPath)
{
    std::string json;
    if (!options.pond.empty()) {
        const std::string problem = PondGenomesJson(options.pond, json);
        if (!problem.empty())
            return Fail("cannot export the animals of the pond " + options.pond + ": " + problem);
    } else {
        json = LivingGenomesJson(worldPath, nullptr);
        World_Shutdown();
    }
    if (!WriteFileWhole(options.exportAnimals, json))
        return Fail("cannot write " + options.exportAnimals);
    return 0;
}

// --import-animals: "" or why the file was refused.
std::string ImportAnimals(const std::string& path)
{
    std::string text;
    const std::string unread = ReadFileWhole(path, kRecordFileLimit, text);
    if (!unread.empty())
        return "cannot read the genome file " + path + ": it " + unread;
    GenomeImport imported;
    const std::string problem = ImportGenomes(text, imported);
    if (!problem.empty())
        return "refused genome file " + path + ": " + problem;
    std::printf("imported %d animals from %s", imported.placed, path.c_str());
    if (imported.noRoom > 0)
        std::printf(" (%d found no room and were left out)", imported.noRoom);
    std::printf("\n");
    return {};
}

void CatchStopSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, OnInterrupt);
}

// The rounds, from wherever the world stands, and the end of the run.
int RunRounds(RunState& run)
{
    const HeadlessOptions& options = run.options;
    if (run.folder)
        World_SetStatsObserver(
            [&run](const StatsSample& sample, int32_t session) {
                run.folder->AddStats(
                    StatsCsvRow(sample, session, run.rounds + 1, run.evolution->Census()));
            },
            run.rounds);
    Progress shown(run, options.quiet, options.rounds);
    run.progress = &shown;

    // A world whose building a signal cut short is not the run's world: it
    // gets no checkpoint. Signals from here on leave building alone.
    roundsStarted = 1;
    const bool builtWhole = !World_Interrupted();
    const int64_t every =
        run.folder && builtWhole ? options.checkpointEvery.value_or(kDefaultCheckpointRounds) : 0;
    int64_t checkpointRound = -1;
    // For the tests of continued runs: after exactly this many rounds, a
    // stop as by a signal, or an end as by kill -9.
    const char* stopAfter = std::getenv("ZOETROPICA_STOP_AFTER");
    const int64_t stopRound = stopAfter != nullptr ? std::atoll(stopAfter) : -1;
    const char* killAfter = std::getenv("ZOETROPICA_KILL_AFTER");
    const int64_t killRound = killAfter != nullptr ? std::atoll(killAfter) : -1;
    auto roundsDone = [&] { return options.rounds && run.rounds >= *options.rounds; };
    run.start = std::chrono::steady_clock::now();
    bool concluded = false;
    bool noRoom = false;
    while (interrupted == 0 && !roundsDone()) {
        const RoundEvent event = World_Step();
        if (event == RoundEvent::ExperimentStopped) {
            Fail("the experiment stopped: its session's world would leave the disk less than the " +
                 std::to_string(kDiskReserveBytes >> 20) + " MiB a run keeps free (ErrorLog.txt says more)");
            noRoom = true;
            break;
        }
        if (event == RoundEvent::ExperimentConcluded) {
            // The last session ended before the round's animals stepped:
            // the round does not count, the session's end does.
            run.sessionsEnded += 1;
            concluded = true;
            break;
        }
        const WorldInfo info = World_Info();
        run.rounds += 1;
        run.animalRounds += info.animals;
        if (run.evolution)
            run.evolution->AfterRound(run.rounds);
        if (event == RoundEvent::SessionEnded)
            run.sessionsEnded += 1;
        if (event == RoundEvent::ExtinctionRestart)
            run.extinctionRestarts += 1;
        const bool pondNow = options.pondEvery && run.rounds % *options.pondEvery == 0;
        if (pondNow)
            World_ExchangeWithPond();
        shown.Update(info);
        if (run.rounds == stopRound)
            interrupted = 1;
        // After a pond exchange too, so that a continued run meets the pond
        // as this one left it.
        if (every > 0 && !roundsDone() && (run.rounds % every == 0 || pondNow || World_PondTouchedLastRound())) {
            SaveCheckpoint(run);
            checkpointRound = run.rounds;
        }
        if (run.rounds == killRound)
            std::_Exit(137);
    }
    // The summary covers the rounds, not the final save.
    run.seconds = SecondsSoFar(run);

    const bool allDone = roundsDone();
    if (!concluded && !noRoom && !allDone && run.folder && builtWhole && checkpointRound != run.rounds)
        SaveCheckpoint(run);
    const int status = FinishRun(run, concluded ? RunEnd::ExperimentConcluded
                                 : noRoom  ? RunEnd::NoRoom
                                 : allDone ? RunEnd::RoundsDone
                                           : RunEnd::Interrupted);
    World_Shutdown();
    World_SetStatsObserver(nullptr);
    return status;
}

// --resume DIR: the run goes on from its checkpoint as if it had never
// stopped.
int ContinueRun(RunState& run)
{
    std::error_code error;
    const fs::path dir = fs::absolute(run.options.resume, error);
    // Held from here on: a second --resume of the folder is refused, not raced.
    run.folder = std::make_unique<RunFolder>();
    const std::string held = run.folder->Hold(dir);
    if (!held.empty())
        return Fail("cannot continue the run: " + held);
    std::string text;
    std::map<std::string, std::string> summary;
    if (ReadFileWhole(dir / kSummaryFile, kRecordFileLimit, text).empty() && ReadFlatJson(text, summary) &&
        summary["ended"] != RunEndName(RunEnd::Interrupted)) {
        std::printf("the run in %s is finished (ended: %s); nothing to continue\n",
                    dir.string().c_str(), summary["ended"].c_str());
        // A run killed between its summary and the removal of its checkpoint.
        fs::remove_all(dir / kCheckpointDir, error);
        return 0;
    }
    Checkpoint checkpoint;
    std::string problem = ReadCheckpoint(dir, checkpoint);
    if (!problem.empty())
        return Fail("cannot continue the run: " + problem);
    const std::vector<uint8_t>* world = FindSection(checkpoint, "world");
    const std::vector<uint8_t>* started = FindSection(checkpoint, "run");
    RunProgress progress;
    if (world == nullptr || started == nullptr || !DecodeRunProgress(*started, progress))
        return Fail("cannot continue the run: the checkpoint in " + dir.string() +
                    " lacks the world or the run's progress");

    const bool quiet = run.options.quiet;
    std::vector<const char*> arguments{"zoetropica-headless"};
    for (const std::string& argument : progress.arguments)
        arguments.push_back(argument.c_str());
    problem = ParseHeadlessArgs(static_cast<int>(arguments.size()), arguments.data(), run.options);
    if (!problem.empty())
        return Fail("cannot continue the run: its command line is refused: " + problem);
    run.options.out = dir.string();
    run.options.quiet = run.options.quiet || quiet;
    fs::current_path(progress.workDir, error);
    if (error)
        return Fail("cannot work in '" + progress.workDir + "', where the run began: " +
                    error.message());

    CatchStopSignals();
    World_Init();
    World_UsePond(!run.options.noPond);
    problem = World_RestoreState(*world);
    if (!problem.empty())
        return Fail("cannot continue the run: the checkpoint in " + dir.string() + ": " + problem);
    run.arguments = progress.arguments;
    run.workDir = progress.workDir;
    run.seed = progress.seed;
    run.rounds = run.roundsBefore = progress.rounds;
    run.animalRounds = progress.animalRounds;
    run.extinctionRestarts = progress.extinctionRestarts;
    run.sessionsEnded = progress.sessionsEnded;
    run.secondsBefore = progress.seconds;
    run.command = progress.command;
    run.startedAt = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(progress.startedAt)));
    run.paramsText = progress.paramsText;
    if (progress.pondPath)
        run.pond = PondRecord{*progress.pondPath, progress.pondDigest};
    problem = run.folder->PrepareToContinue(dir, progress.stats);
    if (!problem.empty())
        return Fail(problem);
    const std::vector<uint8_t>* evolution = FindSection(checkpoint, "evolution");
    if (evolution == nullptr)
        return Fail("cannot continue the run: the checkpoint in " + dir.string() +
                    " lacks the evolution record");
    run.evolution = std::make_unique<EvolutionFiles>();
    problem = run.evolution->Continue(dir, run.options.genomesEvery.value_or(0), *evolution);
    if (!problem.empty())
        return Fail("cannot continue the run: " + problem);
    return RunRounds(run);
}

// --print-params and --write-defaults: the parameters the run would use,
// and no run; the exit status.
int PrintParams(const HeadlessOptions& options, const WorldParams& params, bool loaded)
{
    if (options.printParams)
        std::fputs(FormatParamsText(params).c_str(), stdout);
    const std::string problem = options.writeDefaults ? WriteDefaults(params) : std::string();
    if (loaded)
        World_Shutdown();
    return problem.empty() ? 0 : Fail(problem);
}

// Paths given on the command line are the caller's, not --dir's; then the
// run works in --dir. "" or why it cannot.
std::string SettleFolders(HeadlessOptions& options)
{
    std::error_code error;
    for (std::string* path :
         {&options.out, &options.importAnimals, &options.exportAnimals, &options.pond})
        if (!path->empty())
            *path = fs::absolute(*path, error).string();
    for (ParamSource& source : options.paramSources)
        if (source.isFile)
            source.text = fs::absolute(source.text, error).string();
    if (!options.dir.empty()) {
        fs::current_path(options.dir, error);
        if (error)
            return "cannot work in '" + options.dir + "': " + error.message();
    }
    return {};
}

// With --out: the run folder and the evolution record, started before a new
// world is made so that its animals are recorded as they appear. "" or why
// not.
std::string PrepareRunFolder(RunState& run, const HeadlessOptions& options)
{
    if (options.out.empty())
        return {};
    run.folder = std::make_unique<RunFolder>();
    std::string problem = run.folder->Prepare(options.out);
    if (!problem.empty())
        return problem;
    run.evolution = std::make_unique<EvolutionFiles>();
    return run.evolution->Start(options.out, options.genomesEvery.value_or(0));
}

// The world as the rounds begin, whole, for a replay of the run.
std::string StartStateBytes(const RunState& run)
{
    const Checkpoint start = {{"world", World_Checkpoint().state},
                              {"run", EncodeRunProgress(ProgressNow(run))}};
    const std::vector<uint8_t> bytes = EncodeCheckpoint(start);
    return std::string(bytes.begin(), bytes.end());
}

// The run folder's parameters, seed, starting state and first statistics row
// (the starting state, run round 0); false when they cannot be written.
bool WriteRunStart(RunState& run)
{
    if (!run.folder)
        return true;
    const bool written = run.folder->Write(kParamsFile, run.paramsText) &&
                         run.folder->Write(kSeedFile, std::to_string(run.seed) + "\n") &&
                         run.folder->Write(kStartState, StartStateBytes(run)) &&
                         run.folder->StartStats(StatsCsvHeader());
    if (written)
        run.folder->AddStats(
            StatsCsvRow(World_StatisticsNow(), World_Header().SessionNumber, 0, run.evolution->Census()));
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    RunState run;
    run.startedAt = std::chrono::system_clock::now();
    run.command = CommandLineText(argc, argv);
    HeadlessOptions& options = run.options;
    std::string problem = ParseHeadlessArgs(argc, argv, options);
    if (!problem.empty())
        return Fail(problem);
    if (options.help) {
        std::fputs(HeadlessUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(VersionText("zoetropica-headless").c_str(), stdout);
        return 0;
    }
    if (!options.resume.empty())
        return ContinueRun(run);
    run.arguments.assign(argv + 1, argv + argc);
    problem = SettleFolders(options);
    if (!problem.empty())
        return Fail(problem);

    run.seed = options.seed ? *options.seed : ClockSeed();
    SetRandomSeed(run.seed);

    WorldParams params;
    World_LoadDefaults(params);
    problem = ApplyParamSources(options.paramSources, params);
    if (!problem.empty())
        return Fail(problem);
    if (!options.pond.empty())
        return ExportAnimals(options, "");
    // Printing the parameters needs no data directory: without one there is
    // no start-up world, and the defaults stand.
    const bool printOnly = options.printParams || options.writeDefaults;
    const std::string noDataDir = DataDirProblem(params);
    if (!printOnly && !noDataDir.empty())
        return Fail(noDataDir);
    bool loaded = false;
    bool initialised = false;
    if (options.start == HeadlessStart::Load ||
        (options.start == HeadlessStart::AsProgram && noDataDir.empty())) {
        World_Init();
        initialised = true;
        const std::string name =
            options.start == HeadlessStart::Load ? options.world : std::string(params.WorldName);
        loaded = World_Load(name.c_str());
        if (!loaded && options.start == HeadlessStart::Load)
            return Fail("cannot load world '" + name + "' from " +
                        DataFilePath(params.DataDirName, name, ".lif").string() + ": " +
                        World_LastLoadProblem());
        if (loaded && !options.exportAnimals.empty())
            return ExportAnimals(options, DataFilePath(params.DataDirName, name, ".lif").string());
        if (loaded) {
            params = World_Header().params;
            problem = DataDirProblem(params);
            if (!problem.empty() && !printOnly)
                return Fail("the world '" + name + "' keeps its files elsewhere: " + problem);
        }
    }

    if (printOnly)
        return PrintParams(options, params, loaded);

    // A world too large for the memory this process may use is refused here
    // rather than dying in its allocation. (A loaded world was checked by
    // its load.)
    if (!loaded) {
        problem = WorldMemoryProblem(params.WorldSizeX, params.WorldSizeY);
        if (!problem.empty())
            return Fail(problem);
    }
    // Everything that could fail at the end is tried before the first round.
    if (!options.save.empty()) {
        problem = SaveProblem(params, options.save);
        if (!problem.empty())
            return Fail(problem);
    }
    problem = PrepareRunFolder(run, options);
    if (!problem.empty())
        return Fail(problem);

    CatchStopSignals();
    World_UsePond(!options.noPond);
    run.pond = PondAtStart(params, options.noPond);
    if (!loaded) {
        if (!initialised)
            World_Init();
        World_New(&params);
    }
    if (!options.importAnimals.empty()) {
        problem = ImportAnimals(options.importAnimals);
        if (!problem.empty())
            return Fail(problem);
    }
    run.paramsText = FormatParamsText(World_Header().params);
    if (!WriteRunStart(run))
        return Fail("cannot write in the run folder '" + options.out + "'");
    std::error_code error;
    run.workDir = fs::current_path(error).string();
    return RunRounds(run);
}

