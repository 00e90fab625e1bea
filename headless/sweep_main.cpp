// zoetropica-sweep: runs the tasks of a sweep file (a parameter grid times
// replicates, optionally as islands sharing a pond), each as one headless
// runner process in its own folder, on every core; or, for a cluster, one
// task at a time or as a list of commands.
#include "build_info.h"
#include "checkpoint.h"
#include "file_lock.h"
#include "provenance.h"
#include "run_folder.h"
#include "runner.h"
#include "sweep.h"
#include "sweep_results.h"
#include "sweep_tables.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: zoetropica-sweep [--jobs N] [--runner PATH] SWEEPFILE DIR\n"
    "       zoetropica-sweep --count SWEEPFILE\n"
    "       zoetropica-sweep --task I SWEEPFILE DIR\n"
    "       zoetropica-sweep --list-commands SWEEPFILE DIR\n"
    "       zoetropica-sweep --collect SWEEPFILE DIR\n"
    "\n"
    "Runs every task of a sweep: the grid of the SWEEPFILE's 'vary NAME = v1, v2'\n"
    "lines times 'replicates = K' (times 'islands = K', at most 64), each task one\n"
    "zoetropica-headless run of 'rounds = N' rounds in its own folder\n"
    "DIR/<task>-<NAME=value>...-rep<k>, seeded from 'seed = S', its grid point\n"
    "and its replicate (so more replicates or values keep the seeds there were);\n"
    "'pond_every = N' lets the islands exchange animals every N rounds.\n"
    "Tasks whose folder is complete are skipped and a task stopped with a\n"
    "checkpoint goes on from it (zoetropica-headless --resume), so an interrupted\n"
    "sweep resumes where it stopped; folders whose runner still works (it holds\n"
    "their runner.lock) are waited for, never cleaned. At the end DIR/sweep.csv holds one row per task,\n"
    "DIR/sweep-long.csv every statistics row of every task and\n"
    "DIR/sweep-summary.csv the final figures' mean, standard deviation and 95 %\n"
    "confidence interval over the replicates of each grid point. Each task's\n"
    "output, with a progress line every few seconds, is its folder's runner.log.\n"
    "\n"
    "  --jobs N         run N tasks at once (default: one per core)\n"
    "  --runner PATH    the runner to start (default: zoetropica-headless beside\n"
    "                   this program)\n"
    "  --count          print the number of tasks\n"
    "  --task I         run task I (0 .. count-1) alone, in the foreground; without\n"
    "                   --task, the environment variable SLURM_ARRAY_TASK_ID does the\n"
    "                   same, so a Slurm job array runs one task per array index\n"
    "                   (with --jobs it is refused: which was meant?)\n"
    "  --list-commands  make the folders of the unfinished tasks and print one\n"
    "                   runner command per task (for GNU parallel)\n"
    "  --collect        only write the three tables from the folders as they are\n"
    "  --version        the program's version and source commit\n"
    "\n"
    "Exit status: 0 every task complete, 1 a task failed or is unfinished,\n"
    "2 bad arguments, sweep file or folder.\n";

enum class Mode { Run, Count, Task, ListCommands, Collect };

struct SweepOptions {
    Mode mode = Mode::Run;
    int64_t task = -1;
    int64_t jobs = 0; // 0: one per core
    std::string runner;
    std::string sweepFile;
    std::string dir;
};

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
}

int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-sweep: %s\n", line.c_str());
    return 2;
}

bool ParseCount(std::string_view text, int64_t min, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= min;
}

std::string ParseArgs(int argc, char** argv, SweepOptions& o, bool& help, bool& version)
{
    std::vector<std::string> positional;
    bool modeGiven = false;
    auto setMode = [&](Mode mode) {
        if (modeGiven)
            return false;
        modeGiven = true;
        o.mode = mode;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--jobs") {
            if (!hasValue || !ParseCount(argv[++i], 1, o.jobs))
                return "--jobs needs a number of tasks at once, 1 or more";
        } else if (arg == "--runner") {
            if (!hasValue)
                return "--runner needs the runner's path";
            o.runner = argv[++i];
        } else if (arg == "--task") {
            if (!hasValue || !ParseCount(argv[++i], 0, o.task))
                return "--task needs a task number, 0 or more";
            if (!setMode(Mode::Task))
                return "--task, --count, --list-commands and --collect exclude each other";
        } else if (arg == "--count" || arg == "--list-commands" || arg == "--collect") {
            const Mode mode = arg == "--count"           ? Mode::Count
                              : arg == "--list-commands" ? Mode::ListCommands
                                                         : Mode::Collect;
            if (!setMode(mode))
                return "--task, --count, --list-commands and --collect exclude each other";
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option '" + std::string(arg) + "' (see --help)";
        } else {
            positional.emplace_back(arg);
        }
    }
    if (help || version)
        return {};
    const size_t wanted = o.mode == Mode::Count ? 1 : 2;
    if (positional.size() < wanted || positional.size() > 2)
        return o.mode == Mode::Count ? "give the sweep file (see --help)"
                                     : "give the sweep file and the sweep folder (see --help)";
    o.sweepFile = positional[0];
    if (positional.size() > 1)
        o.dir = positional[1];
    // A Slurm job array names its task in the environment. Asked for many
    // tasks at once as well, the sweep cannot know which was meant (a
    // variable left over from a job would silently run one task).
    const char* arrayTask = std::getenv("SLURM_ARRAY_TASK_ID");
    if (o.mode == Mode::Run && arrayTask != nullptr && o.jobs > 0)
        return "SLURM_ARRAY_TASK_ID is set (" + std::string(arrayTask) +
               "), which runs the one task of a job array's index, and --jobs asks for many "
               "tasks at once: unset SLURM_ARRAY_TASK_ID to run the sweep here, or drop --jobs";
    if (o.mode == Mode::Run && arrayTask != nullptr) {
        if (!ParseCount(arrayTask, 0, o.task))
            return "SLURM_ARRAY_TASK_ID is '" + std::string(arrayTask) + "', not a task number";
        o.mode = Mode::Task;
    }
    return {};
}

int64_t CoreCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return std::max(1u, std::thread::hardware_concurrency());
}

// The sweep's folder and what it needs to run its tasks.
struct Sweep {
    SweepPlan plan;
    fs::path dir;
    std::string runner;

    fs::path TaskDir(const SweepTask& task) const { return dir / task.folder; }
    bool Complete(int64_t number) const
    {
        return ReadTaskRecord(TaskDir(TaskOf(plan, number))).complete;
    }
    // Whether the folder holds a checkpoint; after Prepare, only a folder
    // that goes on does.
    bool Resuming(const SweepTask& task) const
    {
        std::error_code error;
        return fs::exists(TaskDir(task) / kCheckpointDir / kCheckpointState, error);
    }
    // A task stopped with a checkpoint it can go on from (read whole and
    // checked: a damaged one would fail every time).
    bool Continues(int64_t number) const
    {
        Checkpoint checkpoint;
        return !Complete(number) &&
               ReadCheckpoint(TaskDir(TaskOf(plan, number)), checkpoint).empty();
    }
    // Whether a runner still works in the task's folder (one a stopped or
    // killed sweep left behind, or another sweep's).
    bool InUse(const SweepTask& task) const { return RunFolderHeld(TaskDir(task)); }
    // Whether an island of the group finished, has a checkpoint or still
    // runs: its pond is kept.
    bool GroupHasRun(int64_t group) const
    {
        for (int64_t i = 0; i < plan.islands; ++i) {
            const SweepTask island = TaskOf(plan, group * plan.islands + i);
            if (Complete(island.number) || Resuming(island) || InUse(island))
                return true;
        }
        return false;
    }

    // The folder of a task that is to run: as it is for a task that goes on
    // from its checkpoint, else a clean one (anything an unfinished run left,
    // such as its pond exports, would change its result). Islands reach
    // their group's pond in the sweep folder through a link.
    std::string Prepare(const SweepTask& task) const
    {
        if (Continues(task.number))
            return {};
        const fs::path taskDir = TaskDir(task);
        const WorldParams params = TaskParams(task);
        std::error_code error;
        // Cleaned only under its lock, so never while a runner works there.
        bool held = false;
        std::unique_ptr<LockedFile> lock;
        if (fs::exists(taskDir, error))
            lock = LockRunFolder(taskDir, held);
        if (held)
            return InUseSentence(task);
        fs::remove_all(taskDir, error);
        fs::create_directories(taskDir / params.DataDirName, error);
        if (error)
            return "cannot make the task folder " + taskDir.string() + ": " + error.message();
        if (plan.islands > 1) {
            const fs::path link =
                taskDir / params.DataDirName / (std::string(params.PondName) + ".pnd");
            fs::create_symlink(fs::relative(dir / GroupPondName(plan, task), link.parent_path()),
                               link, error);
            if (error)
                return "cannot link the pond into " + taskDir.string() + ": " + error.message();
        }
        return {};
    }
    // A group none of whose islands finished or goes on starts with an
    // empty pond.
    void ResetPond(const SweepTask& task) const
    {
        if (plan.islands > 1 && !GroupHasRun(task.group)) {
            std::error_code error;
            fs::remove(dir / GroupPondName(plan, task), error);
        }
    }
    std::string InUseSentence(const SweepTask& task) const
    {
        return "task " + std::to_string(task.number) + " (" + task.folder +
               ") is in use by a runner still working there (it holds " + kLockFile + ")";
    }
    std::vector<std::string> Arguments(const SweepTask& task) const
    {
        if (Resuming(task))
            return {runner, "--resume", TaskDir(task).string(), "--quiet"};
        return RunnerArguments(plan, task, runner, TaskDir(task));
    }
};

// Replaces this process with the runner; returns only when it cannot start.
void ExecRunner(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
}

// The task's runner.log, opened for the runner's output; a run that goes on
// adds to it. -1 when it cannot be opened.
int OpenRunnerLog(const Sweep& sweep, const SweepTask& task)
{
    const int mode = sweep.Resuming(task) ? O_APPEND : O_TRUNC;
    return open((sweep.TaskDir(task) / "runner.log").c_str(), O_WRONLY | O_CREAT | mode | O_CLOEXEC,
                0644);
}

// Starts the runner for a task with its output in the task's runner.log.
// The runner ends (as if interrupted) when the sweep goes away, however it
// goes, so a killed sweep leaves no run behind writing into a folder.
pid_t Launch(const Sweep& sweep, const SweepTask& task)
{
    const std::vector<std::string> args = sweep.Arguments(task);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int fd = OpenRunnerLog(sweep, task);
    if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
    }
    ExecRunner(args);
    std::fprintf(stderr, "zoetropica-sweep: cannot start %s\n", args[0].c_str());
    _exit(127);
}

class ProgressLine {
public:
    explicit ProgressLine(int64_t total) : total_(total), terminal_(isatty(STDOUT_FILENO) != 0) {}

    // On a terminal the line is redrawn in place twice a second and at every
    // change; elsewhere (a log file) a line is written when a task ends.
    void Show(int64_t done, int64_t running, int64_t failed, int64_t finishedNow, bool taskEnded)
    {
        const auto now = std::chrono::steady_clock::now();
        if (terminal_ ? now - last_ < std::chrono::milliseconds(500) && !taskEnded : !taskEnded)
            return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const int64_t left = total_ - done - failed;
        std::string eta = "estimating the time left";
        if (left == 0)
            eta = "nothing left";
        else if (finishedNow > 0)
            eta = "about " + ClockText(elapsed / static_cast<double>(finishedNow) * static_cast<double>(left)) + " left";
        std::printf("%ssweep: %lld/%lld done, %lld running, %lld failed, %s elapsed, %s%s",
                    terminal_ ? "\r" : "", static_cast<long long>(done),
                    static_cast<long long>(total_), static_cast<long long>(running),
                    static_cast<long long>(failed), ClockText(elapsed).c_str(), eta.c_str(),
                    terminal_ ? "   " : "\n");
        std::fflush(stdout);
    }
    void End()
    {
        if (terminal_)
            std::printf("\n");
    }
    double Elapsed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    int64_t total_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

// sweep.csv, sweep-long.csv and sweep-summary.csv.
bool WriteSweepCsv(const Sweep& sweep, const std::map<int64_t, int>& statuses)
{
    const std::pair<const char*, std::string> tables[] = {
        {"sweep.csv", SweepCsv(sweep.plan, sweep.dir, statuses)},
        {"sweep-long.csv", SweepLongCsv(sweep.plan, sweep.dir)},
        {"sweep-summary.csv", SweepSummaryCsv(sweep.plan, sweep.dir)},
    };
    for (const auto& [name, text] : tables) {
        if (!WriteFileWhole(sweep.dir / name, text)) {
            Fail("cannot write " + (sweep.dir / name).string());
            return false;
        }
    }
    return true;
}

// Whether a runner still works in a folder of the group; each such folder
// is reported once.
bool GroupInUse(const Sweep& sweep, const std::vector<int64_t>& group, std::set<int64_t>& reported)
{
    bool inUse = false;
    for (const int64_t number : group) {
        const SweepTask task = TaskOf(sweep.plan, number);
        if (!sweep.InUse(task))
            continue;
        inUse = true;
        if (reported.insert(number).second)
            std::printf("sweep: waiting for %s\n", sweep.InUseSentence(task).c_str());
    }
    return inUse;
}

int RunAll(const Sweep& sweep, int64_t jobs)
{
    const int64_t total = TaskCount(sweep.plan);
    // Unfinished tasks by group: the islands of a group start together.
    std::vector<std::vector<int64_t>> pending;
    int64_t done = 0;
    for (int64_t number = 0; number < total; ++number) {
        if (sweep.Complete(number)) {
            ++done;
            continue;
        }
        const int64_t group = number / sweep.plan.islands;
        if (pending.empty() || pending.back().front() / sweep.plan.islands != group)
            pending.emplace_back();
        pending.back().push_back(number);
    }
    if (done > 0)
        std::printf("sweep: %lld of %lld tasks already complete\n", static_cast<long long>(done),
                    static_cast<long long>(total));

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (sweep.plan.islands > jobs)
        std::printf("sweep: the %lld islands of a run start together, more than --jobs %lld\n",
                    static_cast<long long>(sweep.plan.islands), static_cast<long long>(jobs));
    std::map<pid_t, int64_t> running;
    std::map<int64_t, int> statuses;
    std::set<int64_t> waitingFor;
    int64_t failed = 0, finishedNow = 0;
    size_t next = 0;
    bool stopping = false;
    ProgressLine progress(total);
    progress.Show(done, 0, 0, 0, true);
    while ((next < pending.size() && !stopping) || !running.empty()) {
        bool started = false, ended = false;
        if (interrupted != 0 && !stopping) {
            stopping = true;
            for (const auto& [pid, number] : running)
                kill(pid, SIGTERM);
        }
        while (!stopping && next < pending.size() &&
               (running.empty() ||
                static_cast<int64_t>(running.size() + pending[next].size()) <= jobs)) {
            // Runners of a sweep stopped before may still be finishing their
            // round in the group's folders: the group waits for them, and
            // what they completed is not run again.
            if (GroupInUse(sweep, pending[next], waitingFor))
                break;
            std::vector<int64_t> group;
            for (const int64_t number : pending[next]) {
                if (sweep.Complete(number))
                    ++done;
                else
                    group.push_back(number);
            }
            ++next;
            started = true;
            if (group.empty())
                continue;
            const SweepTask first = TaskOf(sweep.plan, group.front());
            sweep.ResetPond(first);
            for (const int64_t number : group) {
                const SweepTask task = TaskOf(sweep.plan, number);
                const std::string problem = sweep.Prepare(task);
                if (!problem.empty()) {
                    Fail(problem);
                    statuses[number] = 2;
                    ++failed;
                    continue;
                }
                running[Launch(sweep, task)] = number;
            }
        }
        int status = 0;
        pid_t pid = 0;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
            const auto found = running.find(pid);
            if (found == running.end())
                continue;
            const int64_t number = found->second;
            running.erase(found);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            statuses[number] = code;
            if (sweep.Complete(number)) {
                ++done;
                ++finishedNow;
            } else if (!stopping) {
                ++failed;
                std::fprintf(stderr, "zoetropica-sweep: task %lld failed (status %d), see %s\n",
                             static_cast<long long>(number), code,
                             (sweep.TaskDir(TaskOf(sweep.plan, number)) / "runner.log").c_str());
            }
            ended = true;
        }
        progress.Show(done, static_cast<int64_t>(running.size()), failed, finishedNow, ended);
        if (!started && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    progress.End();

    const bool written = WriteSweepCsv(sweep, statuses);
    const int64_t left = total - done;
    if (stopping)
        std::printf("sweep: interrupted with %lld of %lld tasks complete; the same command resumes it\n",
                    static_cast<long long>(done), static_cast<long long>(total));
    else
        std::printf("sweep: %lld of %lld tasks complete, %lld failed, in %s; table %s\n",
                    static_cast<long long>(done), static_cast<long long>(total),
                    static_cast<long long>(failed), ClockText(progress.Elapsed()).c_str(),
                    (sweep.dir / "sweep.csv").c_str());
    return written && left == 0 ? 0 : (written ? 1 : 2);
}

int RunOne(const Sweep& sweep, int64_t number)
{
    const int64_t total = TaskCount(sweep.plan);
    if (number >= total)
        return Fail("there is no task " + std::to_string(number) + ": the sweep has tasks 0 to " +
                    std::to_string(total - 1));
    const SweepTask task = TaskOf(sweep.plan, number);
    if (sweep.Complete(number)) {
        std::printf("sweep: task %lld (%s) is already complete\n", static_cast<long long>(number),
                    task.folder.c_str());
        return 0;
    }
    if (sweep.InUse(task)) {
        std::fprintf(stderr, "zoetropica-sweep: %s; not started\n", sweep.InUseSentence(task).c_str());
        return 1;
    }
    // The islands of the group may be running elsewhere now: their pond stays.
    const std::string problem = sweep.Prepare(task);
    if (!problem.empty())
        return Fail(problem);
    // The runner's output goes to the task's runner.log, as under the sweep
    // itself, so every task of a job array can be watched there.
    const fs::path log = sweep.TaskDir(task) / "runner.log";
    std::printf("sweep: task %lld of %lld: %s%s (its output in %s)\n", static_cast<long long>(number),
                static_cast<long long>(total), task.folder.c_str(),
                sweep.Resuming(task) ? ", going on from its checkpoint" : "", log.c_str());
    std::fflush(stdout);
    const int fd = OpenRunnerLog(sweep, task);
    if (fd < 0)
        return Fail("cannot write " + log.string());
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    const std::vector<std::string> args = sweep.Arguments(task);
    ExecRunner(args);
    return Fail("cannot start " + args[0]);
}

int ListCommands(const Sweep& sweep)
{
    const int64_t total = TaskCount(sweep.plan);
    int64_t complete = 0;
    std::set<int64_t> groupsReset;
    for (int64_t number = 0; number < total; ++number) {
        if (sweep.Complete(number)) {
            ++complete;
            continue;
        }
        const SweepTask task = TaskOf(sweep.plan, number);
        if (sweep.InUse(task)) {
            std::fprintf(stderr, "zoetropica-sweep: %s; not listed\n", sweep.InUseSentence(task).c_str());
            continue;
        }
        if (groupsReset.insert(task.group).second)
            sweep.ResetPond(task);
        const std::string problem = sweep.Prepare(task);
        if (!problem.empty())
            return Fail(problem);
        std::string line;
        for (const std::string& arg : sweep.Arguments(task)) {
            if (!line.empty())
                line += ' ';
            line += ShellQuote(arg);
        }
        std::printf("%s\n", line.c_str());
    }
    if (complete > 0)
        std::fprintf(stderr, "zoetropica-sweep: %lld of %lld tasks already complete, not listed\n",
                     static_cast<long long>(complete), static_cast<long long>(total));
    return 0;
}

int Collect(const Sweep& sweep)
{
    const int64_t total = TaskCount(sweep.plan);
    int64_t complete = 0;
    for (int64_t number = 0; number < total; ++number)
        complete += sweep.Complete(number) ? 1 : 0;
    if (!WriteSweepCsv(sweep, {}))
        return 2;
    std::printf("sweep: %lld of %lld tasks complete; table %s\n", static_cast<long long>(complete),
                static_cast<long long>(total), (sweep.dir / "sweep.csv").c_str());
    return complete == total ? 0 : 1;
}

// The folder keeps the sweep it was made for; another sweep's tasks would
// mix with its results.
std::string UseSweepFolder(const Sweep& sweep)
{
    std::error_code error;
    fs::create_directories(sweep.dir, error);
    if (error)
        return "cannot make the sweep folder " + sweep.dir.string() + ": " + error.message();
    // The sweep file kept names within the common limit; a file system with
    // a smaller one is found out here, not by a task.
    const long nameLimit = pathconf(sweep.dir.c_str(), _PC_NAME_MAX);
    const size_t longest = LongestFolderName(sweep.plan);
    if (nameLimit > 0 && longest > static_cast<size_t>(nameLimit))
        return "the task folder names would have up to " + std::to_string(longest) +
               " bytes, more than the " + std::to_string(nameLimit) + " a file name may have in " +
               sweep.dir.string();
    const fs::path kept = sweep.dir / "sweep.txt";
    const std::string normal = FormatSweep(sweep.plan);
    std::string before;
    const bool ok = ReadFileWhole(kept, kParamTextLimit, before).empty();
    if (ok && before != normal)
        return sweep.dir.string() + " holds a different sweep (see its sweep.txt); " +
               "give another folder, or remove that one";
    if (!ok && !WriteFileWhole(kept, normal))
        return "cannot write " + kept.string();
    return {};
}

std::string RunnerPath(const SweepOptions& options)
{
    if (!options.runner.empty())
        return fs::absolute(options.runner).string();
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "zoetropica-headless").string();
}

} // namespace

int main(int argc, char** argv)
{
    SweepOptions options;
    bool help = false, version = false;
    const std::string problem = ParseArgs(argc, argv, options, help, version);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (version) {
        std::fputs(VersionText("zoetropica-sweep").c_str(), stdout);
        return 0;
    }
    if (!problem.empty())
        return Fail(problem);

    Sweep sweep;
    std::string text;
    const std::string unread = ReadFileWhole(options.sweepFile, kParamTextLimit, text);
    if (!unread.empty())
        return Fail("cannot read the sweep file '" + options.sweepFile + "': it " + unread);
    const std::string sweepProblem = ParseSweep(text, options.sweepFile, sweep.plan);
    if (!sweepProblem.empty())
        return Fail(sweepProblem);
    if (options.mode == Mode::Count) {
        std::printf("%lld\n", static_cast<long long>(TaskCount(sweep.plan)));
        return 0;
    }

    sweep.dir = fs::absolute(options.dir);
    sweep.runner = RunnerPath(options);
    if (options.mode != Mode::Collect && access(sweep.runner.c_str(), X_OK) != 0)
        return Fail("cannot find the runner " + sweep.runner + " (give --runner PATH)");
    const std::string folderProblem = UseSweepFolder(sweep);
    if (!folderProblem.empty())
        return Fail(folderProblem);

    switch (options.mode) {
    case Mode::Task: return RunOne(sweep, options.task);
    case Mode::ListCommands: return ListCommands(sweep);
    case Mode::Collect: return Collect(sweep);
    case Mode::Run:
    case Mode::Count: break;
    }
    return RunAll(sweep, options.jobs > 0 ? options.jobs : CoreCount());
}
