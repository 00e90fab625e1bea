// zoetropica-headless: runs a world without any window, at full speed, for
// experiments, sweeps and benchmarks. See HeadlessUsage() for the interface.
#include "data_path.h"
#include "random.h"
#include "runner.h"
#include "world.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
    World_Interrupt(); // a world being built stops growing
}

// What the summary needs; kept at file level so an experiment that concludes
// inside a round (the program ends there with status 0) still prints it.
struct RunFigures {
    std::chrono::steady_clock::time_point start;
    int64_t rounds = 0;
    int64_t animalRounds = 0;
    std::optional<double> seconds; // set when the rounds are over
    bool started = false;
    bool summaryPrinted = false;
} run;

void PrintSummary()
{
    if (!run.started || run.summaryPrinted)
        return;
    run.summaryPrinted = true;
    const double seconds =
        run.seconds ? *run.seconds
                    : std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start)
                          .count();
    std::printf("%s\n", FormatSummary(run.rounds, seconds, run.animalRounds).c_str());
    std::fflush(stdout);
}

// Progress: a bar redrawn in place on a terminal, a plain line every few
// seconds otherwise.
class Progress {
public:
    Progress(bool quiet, std::optional<int64_t> total)
        : quiet_(quiet), terminal_(isatty(STDOUT_FILENO) != 0), total_(total)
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
        const double seconds = std::chrono::duration<double>(now - run.start).count();
        const double rate = seconds > 0 ? static_cast<double>(run.rounds) / seconds : 0.0;
        if (terminal_) {
            std::string bar;
            if (total_ && *total_ > 0) {
                const int width = 30;
                const int filled = static_cast<int>(width * run.rounds / *total_);
                bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(width - filled), '.') + "] ";
            }
            std::printf("\r%sround %lld%s  animals %d  plants %d  %.0f rounds/s   ", bar.c_str(),
                        static_cast<long long>(run.rounds), TotalText().c_str(), info.animals,
                        info.plants, rate);
            drewBar_ = true;
        } else {
            std::printf("round %lld%s animals=%d plants=%d timestep=%d rounds_per_s=%.1f\n",
                        static_cast<long long>(run.rounds), TotalText().c_str(), info.animals,
                        info.plants, info.timestep, rate);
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

    bool quiet_;
    bool terminal_;
    std::optional<int64_t> total_;
    bool drewBar_ = false;
    std::chrono::steady_clock::time_point last_{};
};

Progress* progress = nullptr;

void AtExit()
{
    if (progress != nullptr)
        progress->Finish();
    PrintSummary();
}

int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-headless: %s\n", line.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    HeadlessOptions options;
    const std::string problem = ParseHeadlessArgs(argc, argv, options);
    if (!problem.empty())
        return Fail(problem);
    if (options.help) {
        std::fputs(HeadlessUsage(), stdout);
        return 0;
    }
    if (!options.dir.empty()) {
        std::error_code error;
        std::filesystem::current_path(options.dir, error);
        if (error)
            return Fail("cannot work in '" + options.dir + "': " + error.message());
    }

    // Before the world is built: building a large one takes a while.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (options.seed)
        SetRandomSeed(*options.seed);
    World_Init(nullptr);
    switch (options.start) {
    case HeadlessStart::AsProgram:
        World_Start();
        break;
    case HeadlessStart::New:
        World_New(nullptr);
        break;
    case HeadlessStart::Load:
        if (!World_Load(options.world.c_str()))
            return Fail("cannot load world '" + options.world + "' from " +
                        DataFilePath(World_Params().params.DataDirName, options.world, ".lif")
                            .string() +
                        ": " + World_LastLoadProblem());
        break;
    }

    Progress shown(options.quiet, options.rounds);
    progress = &shown;
    std::atexit(AtExit);

    run.start = std::chrono::steady_clock::now();
    run.started = true;
    while (interrupted == 0 && (!options.rounds || run.rounds < *options.rounds)) {
        World_Step();
        const WorldInfo info = World_Info();
        run.rounds += 1;
        run.animalRounds += info.animals;
        shown.Update(info);
    }
    // The summary covers the rounds, not the final save.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
    shown.Finish();

    int status = 0;
    if (!options.save.empty() && !World_Save(options.save.c_str())) {
        std::fprintf(stderr, "zoetropica-headless: cannot save world '%s'\n", options.save.c_str());
        status = 2;
    }
    PrintSummary();
    World_Shutdown();
    return status;
}
