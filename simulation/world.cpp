#include "world.h"

#include "animal_life.h"
#include "animal_stats.h"
#include "animals.h"
#include "blocks.h"
#include "data_path.h"
#include "errorlog.h"
#include "evolution_hooks.h"
#include "geometry.h"
#include "plants.h"
#include "pond_file.h"
#include "random.h"
#include "safe_file.h"
#include "stats_log.h"
#include "text_file.h"
#include "world_file.h"
#include "world_progress.h"
#include "world_state.h"
#include "world_view.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

namespace {

struct WorldState {
    bool exists = false;
    std::FILE* statsLog = nullptr;
    // The selected creature's facts; fields a category does not describe
    // keep the values last sent.
    CreatureInfo selection;
    std::string lastLoadProblem;
    StatsObserver statsObserver = nullptr;
    // Rounds since the watched run began: with the log off the observer is
    // called every 1000th of them, whatever restarts the world had.
    int64_t roundsWatched = 0;
    // Off for a run told to use no pond: the world then neither imports nor
    // exports, whatever its parameters say.
    bool pondUsed = true;
};

WorldState gWorld;

// Set from a signal handler, so nothing but a flag of this type.
volatile std::sig_atomic_t interruptRequested = 0;

WorldHeader& Header()
{
    return World_Header();
}

WorldParams& Params()
{
    return World_Header().params;
}

std::filesystem::path PondPath()
{
    return DataFilePath(Params().DataDirName, Params().PondName, ".pnd");
}

bool ImportsAnimals()
{
    return gWorld.pondUsed && Params().ImportAnimals == 1;
}

// One animal in (from the pond, or a new one at random, one chance in two
// each) and one out to the pond, as the parameters ask.
void ExchangeWithPond()
{
    if (ImportsAnimals()) {
        if (RandomUpTo(1) == 0)
            ImportAnimal(PondPath());
        else
            NewRandomAnimal();
    }
    if (gWorld.pondUsed && Params().ExportAnimals == 1)
        ExportAnimal(PondPath());
}

// Reports are thinned out so that a callback that paints a window is not
// called thousands of times.
void ReportEvery(const char* stage, int32_t done, int32_t total)
{
    const int32_t step = total / 100 + 1;
    if (done == total || done % step == 0)
        ReportWorldBuildProgress(stage, done, total);
}

void CloseStatsLog()
{
    if (gWorld.statsLog != nullptr)
        std::fclose(gWorld.statsLog);
    gWorld.statsLog = nullptr;
}

void CreatePopulations()
{
    InitGraphics(kWorldCellSize, Params().WorldSizeX, Params().WorldSizeY);
    BlocksInit();
    PlantsInit(Params().NumEnergySources);
    const AnimalParams animalParams = AnimalParamsFrom(Params());
    AnimalsInit(&animalParams);
}

// The figures of a log line; `newPeriod` starts the next period of the
// figures about the animals that died.
StatsSample TakeStatistics(bool newPeriod)
{
    StatsSample s{};
    s.timestep = Header().Timestep;
    (newPeriod ? RoundStatistics : PeriodStatisticsSoFar)(s.energySpent, s.energyGained, s.lifeSpan,
                                                          s.births, s.deaths, s.speciesDiversity);
    PopulationByDiet(s.herbivores, s.carnivores, s.omnivores);
    s.plants = PlantCount();
    s.plantBiomass = PlantBiomass();
    NetStats(s.meanNodes, s.meanConnections);
    return s;
}

// A line the disk cannot hold is left out whole, and the error log says so.
void AppendStatsLog(const char* text)
{
    if (!AppendWhole(gWorld.statsLog, TextModeBytes(text)))
        ErrorLogged("World: couldn't write to the statistics log (is the disk full?): a line is left out");
}

void WriteStatsLine()
{
    const StatsSample s = TakeStatistics(true);
    if (gWorld.statsObserver != nullptr)
        gWorld.statsObserver(s, Header().SessionNumber);
    if (gWorld.statsLog == nullptr)
        return;
    AppendStatsLog((FormatStatsLine(s) + "\n").c_str());
}

// Walks of the lists start from the lowest id, and the plant step resumes
// its walk where it stopped: an onlooker that walks them (the statistics of
// a watcher, the file of a checkpoint) puts every walk position back.
class WalkPositionsKept {
public:
    WalkPositionsKept()
    {
        for (size_t i = 0; i < kLists; ++i)
            kept_[i] = {lists_[i]->iterCursor, lists_[i]->iterReturned};
    }
    ~WalkPositionsKept()
    {
        for (size_t i = 0; i < kLists; ++i) {
            lists_[i]->iterCursor = kept_[i].cursor;
            lists_[i]->iterReturned = kept_[i].returned;
        }
    }
    WalkPositionsKept(const WalkPositionsKept&) = delete;
    WalkPositionsKept& operator=(const WalkPositionsKept&) = delete;

private:
    static constexpr size_t kLists = 4;
    struct Position {
        uint32_t cursor, returned;
    };
    List* lists_[kLists] = {&BlockList(), &PlantList(), &AnimalList(), &CorpseList()};
    Position kept_[kLists];
};

// The figures of a log line for a watcher, taken so that watching changes
// nothing. (A new period is started only while the log is off, whose period
// figures nothing else reads.)
StatsSample WatchedStatistics(bool newPeriod)
{
    const WalkPositionsKept kept;
    return TakeStatistics(newPeriod);
}

std::filesystem::path StatsLogPath()
{
    const std::string name =
        std::string(Params().WorldName) + std::to_string(Header().SessionNumber);
    return DataFilePath(Params().DataDirName, name, ".txt");
}

// Where the statistics log ends, or -1 without one.
int64_t StatsLogLength()
{
    std::error_code error;
    if (gWorld.statsLog == nullptr || std::fflush(gWorld.statsLog) != 0)
        return -1;
    const uintmax_t bytes = std::filesystem::file_size(StatsLogPath(), error);
    return error ? -1 : static_cast<int64_t>(bytes);
}

// Rounds between the world's exchanges with the pond.
constexpr int32_t kPondExchangeRounds = 100000;

int32_t LivingAnimals()
{
    const DietCounts counts = GetDietCounts();
    return counts.herbivores + counts.carnivores + counts.omnivores;
}

// The session's file is saved and the next session begins, or the last one
// ended and the world is gone.
RoundEvent EndSession()
{
    // Each session runs twice as many rounds as the one before; the doubled
    // value is what the session's file holds. It stops at the largest count
    // a round counter can reach.
    int32_t& limit = Params().SessionMaxTimesteps;
    limit = limit > std::numeric_limits<int32_t>::max() / 2 ? std::numeric_limits<int32_t>::max()
                                                            : 2 * limit;
    // The session ends even when its world cannot be saved; the log says so.
    const std::string name = std::string(Params().WorldName) + std::to_string(Header().SessionNumber);
    if (!World_Save(name.c_str()))
        ErrorLogged(("World: couldn't save the session's world as " + name + ".lif").c_str());
    ErrorLogged("World reached session Max!");
    World_Free();
    // The next session's number would pass NumSessions: compared before it
    // is counted, so the largest session number cannot overflow.
    if (Header().SessionNumber >= Params().NumSessions) {
        ErrorLogged("Experiment Concluded!");
        return RoundEvent::ExperimentConcluded;
    }
    Header().SessionNumber += 1;
    World_Create();
    return RoundEvent::SessionEnded;
}

int32_t NextTimestep(int32_t timestep)
{
    return timestep >= kLastTimestep ? 0 : timestep + 1;
}

// A session's world is saved only where it leaves the disk its reserve;
// else the experiment stops before the round changes anything, logged.
bool RoomForSessionWorld()
{
    size_t bytes = 0;
    {
        const WalkPositionsKept kept;
        bytes = World_Encode().size();
    }
    const std::string problem = RoomProblem(Params().DataDirName, bytes);
    if (!problem.empty())
        ErrorLogged(("World: the experiment stopped before its session's world was saved: " + problem).c_str());
    return problem.empty();
}

} // namespace

void World_Init()
{
    SeedRandomOnce();
    ErrorLogOpen();
    World_LoadDefaults(Params());
    // A save killed part-way leaves its temporary file beside the world.
    for (const std::filesystem::path& leftover : RemoveLeftoverSaves(Params().DataDirName))
        ErrorLogged(
            ("World: removed the leftover of an interrupted save, " + leftover.string()).c_str());
}

void World_Start()
{
    if (!World_Load(Params().WorldName))
        World_New(nullptr);
}

void World_New(const WorldParams* params)
{
    if (gWorld.exists)
        World_Free();
    if (params != nullptr)
        Params() = *params;
    else
        World_LoadDefaults(Params());
    ClampWorldParams(Params());
    Header().SessionNumber = 0;
    World_Create();
}

void World_Create()
{
    WorldParams& p = Params();
    CreatePopulations();
    // Every loop ends early on an interruption: the world is then smaller.
    // Each reports its progress, and a report may ask for the interruption.
    for (int32_t i = 0; i < p.StartNumBlocks && !World_Interrupted(); ++i) {
        ReportEvery("Placing blocks", i, p.StartNumBlocks);
        AddBlock();
    }
    for (int32_t i = 0; i < p.StartNumCorpses && !World_Interrupted(); ++i) {
        ReportEvery("Scattering corpses", i, p.StartNumCorpses);
        ScatterRandomCorpse();
    }
    CreateEnergySources();
    for (int32_t i = 0; i < p.StartNumPlants && !World_Interrupted(); ++i) {
        ReportEvery("Sowing plants", i, p.StartNumPlants);
        SowRandomPlant();
    }
    for (int32_t i = 0; i < p.PlantHeadStart && !World_Interrupted(); ++i) {
        ReportEvery("Growing plants", i, p.PlantHeadStart);
        PlantStep();
    }
    for (int32_t i = 0; i < p.StartNumAnimals && !World_Interrupted(); ++i) {
        ReportEvery("Placing animals", i, p.StartNumAnimals);
        if (ImportsAnimals() && RandomUpTo(9) == 0)
            ImportAnimal(PondPath());
        else
            NewRandomAnimal();
    }
    ReportWorldBuildProgress("Placing animals", p.StartNumAnimals, p.StartNumAnimals);
    if (p.CreateLogFile == 1)
        OpenStatsLog(StatsLogMode::New);
    Header().PlantGrowCounter = 0;
    Header().Timestep = 0;
    gWorld.exists = true;
}

void World_Free()
{
    CloseStatsLog();
    if (!gWorld.exists)
        return;
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->WorldEnded();
    BlocksDestroy();
    PlantsDestroy();
    AnimalsDestroy();
    gWorld.exists = false;
}

void World_Shutdown()
{
    World_Free();
    ShutdownGraphics();
}

bool World_Load(const char* name)
{
    gWorld.lastLoadProblem.clear();
    if (!IsPlainFileName(name)) {
        gWorld.lastLoadProblem = "the name is not a plain file name";
        return false;
    }
    const std::filesystem::path path = DataFilePath(Params().DataDirName, name, ".lif");
    std::vector<uint8_t> bytes;
    const std::string unread = ReadWholeFile(path, LargestWorldFileBytes(), bytes);
    if (!unread.empty()) {
        gWorld.lastLoadProblem = "the file " + unread;
        return false;
    }
    // The whole file is checked before the running world is given up.
    WorldImage image;
    gWorld.lastLoadProblem = DecodeWorld(bytes, image);
    // The world's pond, logs and saves live in the folder it names.
    if (gWorld.lastLoadProblem.empty() &&
        !std::filesystem::is_directory(image.header.params.DataDirName))
        gWorld.lastLoadProblem = std::string("the data folder \"") +
                                 image.header.params.DataDirName + "\" it names does not exist";
    if (!gWorld.lastLoadProblem.empty())
        return false;

    World_Free();
    Header() = image.header;
    ReportWorldBuildProgress("Loading world", 0, 1);
    CreatePopulations();
    RestoreWorld(image);
    if (Params().CreateLogFile == 1)
        OpenStatsLog(StatsLogMode::Append);
    Params().GraphicsUpdate = 1;
    gWorld.exists = true;
    ReportWorldBuildProgress("Loading world", 1, 1);
    return true;
}

void World_Interrupt()
{
    interruptRequested = 1;
}

bool World_Interrupted()
{
    return interruptRequested != 0;
}

void World_ClearInterrupt()
{
    interruptRequested = 0;
}

const std::string& World_LastLoadProblem()
{
    return gWorld.lastLoadProblem;
}

bool World_Save(const char* name)
{
    if (!gWorld.exists || !IsPlainFileName(name))
        return false;
    const std::vector<uint8_t> bytes = World_Encode();
    return WriteFileReplacing(DataFilePath(Params().DataDirName, name, ".lif"), bytes.data(),
                              bytes.size());
}

bool World_SaveKeepingWalks(const char* name)
{
    const WalkPositionsKept kept;
    return World_Save(name);
}

std::vector<uint8_t> World_Encode()
{
    return EncodeWorld(Header());
}

WorldCheckpoint World_Checkpoint()
{
    WorldCheckpoint checkpoint;
    StateWriter out;
    uint8_t header[kWorldHeaderBytes];
    EncodeWorldHeader(Header(), header);
    out.Bytes(header, sizeof header);
    out.U64(static_cast<uint64_t>(StatsLogLength()));
    SaveModuleStates(out);
    checkpoint.state = std::move(out.Data());
    const WalkPositionsKept kept;
    checkpoint.world = World_Encode();
    return checkpoint;
}

std::string World_RestoreState(const std::vector<uint8_t>& state)
{
    StateReader in(state.data(), state.size());
    uint8_t headerBytes[kWorldHeaderBytes];
    WorldHeader header{};
    if (!in.Bytes(headerBytes, sizeof headerBytes))
        return "the world state is too short for a world header";
    DecodeWorldHeader(headerBytes, header);
    const std::string problem = WorldParamsProblem(header.params);
    if (!problem.empty())
        return "the world state holds " + problem;
    const int64_t logLength = static_cast<int64_t>(in.U64());

    World_Free();
    Header() = header;
    CreatePopulations();
    gWorld.exists = true;
    if (!RestoreModuleStates(in) || !in.AtEnd())
        return "the world state is damaged (its records do not fit together)";
    if (Params().CreateLogFile == 1) {
        // Lines the run wrote after the checkpoint are written again.
        const std::filesystem::path log = StatsLogPath();
        std::error_code error;
        if (logLength >= 0 && std::filesystem::file_size(log, error) > static_cast<uintmax_t>(logLength))
            std::filesystem::resize_file(log, static_cast<uintmax_t>(logLength), error);
        OpenStatsLog(StatsLogMode::Append);
    }
    return {};
}

bool World_PondTouchedLastRound()
{
    const WorldParams& p = Params();
    return gWorld.pondUsed && p.StartNumAnimals != 0 && (p.ImportAnimals == 1 || p.ExportAnimals == 1) &&
           Header().Timestep % kPondExchangeRounds == 0;
}

void World_SetGraphicsUpdate(int32_t n)
{
    if (n < 1)
        return;
    Params().GraphicsUpdate = n;
}

RoundEvent World_Step()
{
    WorldHeader& h = Header();
    WorldParams& p = Params();
    RoundEvent event = RoundEvent::Continued;
    if (p.CreateLogFile == 1 && NextTimestep(h.Timestep) >= p.SessionMaxTimesteps && !RoomForSessionWorld())
        return RoundEvent::ExperimentStopped;
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->RoundBegins();
    h.Timestep = NextTimestep(h.Timestep);

    if (p.CreateLogFile == 1) {
        if (h.Timestep >= p.SessionMaxTimesteps)
            event = EndSession();
        if (event == RoundEvent::ExperimentConcluded)
            return event;
        if (h.Timestep % 1000 == 0)
            WriteStatsLine();
    } else if (gWorld.statsObserver != nullptr && ++gWorld.roundsWatched % 1000 == 0) {
        gWorld.statsObserver(WatchedStatistics(true), h.SessionNumber);
    }

    if (h.PlantGrowCounter == p.PlantGrowPeriod) {
        if (PlantCount() > 0)
            PlantStep();
        h.PlantGrowCounter = 0;
    } else {
        h.PlantGrowCounter += 1;
    }

    if (p.StartNumAnimals != 0) {
        int32_t herbivores = 0, carnivores = 0, omnivores = 0;
        PopulationByDiet(herbivores, carnivores, omnivores);
        if (herbivores + carnivores + omnivores == 0) {
            ErrorLogged("Total Extinction Event!");
            World_Free();
            World_Create();
            if (event == RoundEvent::Continued)
                event = RoundEvent::ExtinctionRestart;
        }
        if (h.Timestep % kPondExchangeRounds == 0)
            ExchangeWithPond();
    }

    AnimalStep();
    return event;
}

bool World_FrameDue()
{
    return Header().Timestep % Params().GraphicsUpdate == 0;
}

bool World_InfoDue()
{
    return Header().Timestep % 50 == 0;
}

void World_UpdateSelection()
{
    int32_t geid = -1;
    if (!SelectedElement(geid))
        return;
    OwnerCategory category = kOwnerObstacle;
    int32_t id = 0;
    if (ElementOwner(geid, category, id) == 0)
        return;
    switch (category) {
    case kOwnerObstacle: gWorld.selection.kind = kKindBlock; break;
    case kOwnerPlant: gWorld.selection.kind = kKindAlgae; break;
    case kOwnerCorpse: gWorld.selection.kind = kKindCorpse; break;
    case kOwnerHerbivore:
    case kOwnerOmnivore:
    case kOwnerCarnivore: {
        const Animal* animal = GetAnimal(id);
        if (animal == nullptr)
            return;
        gWorld.selection.kind = category == kOwnerHerbivore  ? kKindHerbivore
                                : category == kOwnerOmnivore ? kKindOmnivore
                                                             : kKindCarnivore;
        gWorld.selection.age = static_cast<float>(animal->age);
        gWorld.selection.energy = static_cast<float>(animal->energy);
        gWorld.selection.generation = animal->generation;
        gWorld.selection.size = animal->size;
        break;
    }
    default:
        return;
    }
    ShowSelection(gWorld.selection);
}

void World_UsePond(bool used)
{
    gWorld.pondUsed = used;
}

void World_ExchangeWithPond()
{
    if (gWorld.exists && Params().StartNumAnimals != 0)
        ExchangeWithPond();
}

void World_SetStatsObserver(StatsObserver observer, int64_t roundsDone)
{
    gWorld.statsObserver = std::move(observer);
    gWorld.roundsWatched = roundsDone;
}

StatsSample World_StatisticsNow()
{
    return WatchedStatistics(false);
}

WorldInfo World_Info()
{
    return WorldInfo{LivingAnimals(), PlantCount(), Header().Timestep};
}

void OpenStatsLog(StatsLogMode mode)
{
    CloseStatsLog();
    const std::filesystem::path path = StatsLogPath();
    gWorld.statsLog = std::fopen(path.string().c_str(), mode == StatsLogMode::New ? "wb" : "ab");
    if (gWorld.statsLog == nullptr)
        ErrorFatal("World: couldn't open Log file");
    if (mode == StatsLogMode::New) {
        AppendStatsLog(kStatsLogHeader);
    }
}
