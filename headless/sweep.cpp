/*
 * Reads a sweep description into a SweepPlan and works out from it what a numbered task is: its
 * parameter values, seed, folder name and runner command line. ParseSweep checks the values and
 * the size of the whole before it reports success, and the other functions rely on that. TaskOf
 * treats the task number as a mixed-base number whose digits are the axis values, replicate and
 * island, so no list of tasks is stored, and the same plan and number give the same task. Tasks
 * that differ in nothing but their island form a group and share a pond name.
 */
#include "sweep.h"

#include "param_text.h"
#include "sha256.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <set>

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool ParseWhole(std::string_view text, int64_t min, int64_t max, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= min &&
           value <= max;
}

// Characters a folder name keeps; others become '_'.
std::string FolderSafe(std::string_view text)
{
    // Different values may come out alike, as "a b" and "a/b" both give "a_b"; the task number in
    // front keeps the folder names apart.
    std::string safe;
    for (const char c : text)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-')
                    ? c
                    : '_';
    return safe;
}

// A value as a folder name shows it; a long one, where the whole name
// would be too long, as its start and the first hex digits of its SHA-256.
std::string FolderValue(std::string_view value, bool shorten)
{
    constexpr size_t kKept = 16;
    if (!shorten || value.size() <= kShortValue)
        return FolderSafe(value);
    // The digest is taken of the whole raw value, so that long values with the same first 16
    // characters can still be told apart. Those 16, the ~ and the digits add up to kShortValue,
    // which therefore must exceed 17.
    const std::string digest = Sha256Hex(std::string(value)).substr(0, kShortValue - kKept - 1);
    return FolderSafe(value.substr(0, kKept)) + "~" + digest;
}

// Pads with zeros to the width of the highest task number, at least 4, so that folders sort by
// name in task order: with 12000 tasks the highest is 11999, and task 7 becomes 00007. The number
// must lie in the plan's range, since width - name.size() is unsigned and would wrap for a longer
// one.
std::string FolderNumber(const SweepPlan& plan, int64_t number)
{
    const size_t width = std::max<size_t>(4, std::to_string(TaskCount(plan) - 1).size());
    std::string name = std::to_string(number);
    name.insert(0, width - name.size(), '0');
    return name;
}

std::string FolderEnd(const SweepPlan& plan, int64_t replicate, int64_t island)
{
    std::string end = "-rep" + std::to_string(replicate);
    if (plan.islands > 1)
        end += "-isl" + std::to_string(island);
    return end;
}

std::string FolderName(const SweepPlan& plan, const SweepTask& task, bool shorten)
{
    std::string name = FolderNumber(plan, task.number);
    for (size_t i = 0; i < plan.axes.size(); ++i)
        name += "-" + std::string(plan.axes[i].field->name) + "=" + FolderValue(task.values[i], shorten);
    return name + FolderEnd(plan, task.replicate, task.island);
}

} // namespace

// Adds up the same parts as FolderName with shortening on, so the two must change together. The 2
// stands for the - and = around an axis name; the last number, replicate and island are taken
// because none has more digits.
size_t LongestFolderName(const SweepPlan& plan)
{
    const int64_t last = TaskCount(plan) - 1;
    size_t length = FolderNumber(plan, last).size() +
                    FolderEnd(plan, plan.replicates - 1, plan.islands - 1).size();
    for (const SweepAxis& axis : plan.axes) {
        size_t value = 0;
        for (const std::string& v : axis.values)
            value = std::max(value, FolderValue(v, true).size());
        length += 2 + std::strlen(axis.field->name) + value;
    }
    return length;
}

std::string ParseSweep(std::string_view text, std::string_view source, SweepPlan& plan)
{
    plan = SweepPlan{};
    std::vector<AssignmentLine> lines;
    int problemLine = 0;
    std::string problem = ReadAssignmentLines(text, lines, problemLine);
    if (!problem.empty())
        return AtLine(source, problemLine, problem);
    std::set<std::string> named; // parameters given so far, and the settings
    bool roundsGiven = false;
    for (const AssignmentLine& line : lines) {
        const auto at = [&](const std::string& what) { return AtLine(source, line.number, what); };
        const std::string key = Lower(line.key);
        int64_t number = 0;
        if (key == "replicates" || key == "rounds" || key == "seed" || key == "islands" ||
            key == "pond_every") {
            if (!named.insert(key).second)
                return at(key + " is given twice");
            // The seed's limit is the largest uint32_t, so the cast below loses nothing. The other
            // settings start at 1, which leaves a pond_every of 0 free to mean "not given" in
            // FormatSweep and RunnerArguments.
            const int64_t max = key == "seed"                            ? 4294967295LL
                                : key == "rounds" || key == "pond_every" ? 2147483647LL
                                : key == "islands"                       ? kMaxIslands
                                                                         : 10000;
            const int64_t min = key == "seed" ? 0 : 1;
            if (!ParseWhole(line.value, min, max, number))
                return at(key + " takes a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not '" + line.value + "'" +
                          (key == "islands" ? " (the islands of a run all run at once)" : ""));
            if (key == "replicates")
                plan.replicates = number;
            else if (key == "rounds")
                plan.rounds = number, roundsGiven = true;
            else if (key == "seed")
                plan.seed = static_cast<uint32_t>(number);
            else if (key == "pond_every")
                plan.pondEvery = number;
            else
                plan.islands = number;
            continue;
        }
        // A blank must follow vary, so a parameter whose name merely begins with those letters is
        // not mistaken for an axis. key is a lower-case copy of the same length, so the original
        // text can be cut at the same place.
        const bool vary = key.rfind("vary", 0) == 0 && key.size() > 4 &&
                          std::isspace(static_cast<unsigned char>(key[4]));
        std::string name = vary ? line.key.substr(5) : line.key;
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
            name.erase(name.begin());
        const ParamField* field = FindParamField(name);
        if (field == nullptr)
            return at("there is no parameter '" + name +
                      "' (zoetropica-headless --print-params lists them)");
        // Entered under the field's own name in lower case, not as typed, so a parameter is caught
        // as a repeat whether it was fixed or varied before.
        if (!named.insert(Lower(field->name)).second)
            return at(std::string(field->name) + " is given twice");
        std::vector<std::string> values;
        if (vary) {
            problem = SplitValueList(line.value, values);
        } else {
            values.emplace_back();
            problem = UnquoteValue(line.value, values.back());
        }
        // Tests the values on throwaway defaults. The first problem stops further tests, including
        // one from the splitting or unquoting above.
        WorldParams scratch;
        SetCompiledInDefaults(scratch);
        for (const std::string& value : values)
            if (problem.empty())
                problem = SetParamValue(scratch, *field, value);
        if (!problem.empty())
            return at(problem);
        if (vary)
            plan.axes.push_back(SweepAxis{field, values});
        else
            plan.fixed.emplace_back(field, values.front());
    }
    if (!roundsGiven)
        return std::string(source) + ": no 'rounds = N' line: every task needs its number of rounds";
    // Fixed values in record order: the order of their lines means nothing.
    std::sort(plan.fixed.begin(), plan.fixed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (TaskCount(plan) > 1000000)
        return std::string(source) + ": more than a million tasks";
    const size_t longest = LongestFolderName(plan);
    if (longest > kMaxFolderName)
        return std::string(source) + ": the task folder names would have up to " +
               std::to_string(longest) + " bytes, more than the " + std::to_string(kMaxFolderName) +
               " a file name may have, even with long values shortened: vary fewer parameters";
    return {};
}

// ParseSweep has sorted the fixed values, so sweeps that differ only in the order of those lines
// give the same text. Axes stay in the order given, because that order decides the task numbers.
std::string FormatSweep(const SweepPlan& plan)
{
    std::string text;
    for (const auto& [field, value] : plan.fixed)
        text += std::string(field->name) + " = " + QuoteValueIfNeeded(value) + "\n";
    for (const SweepAxis& axis : plan.axes) {
        text += std::string("vary ") + axis.field->name + " =";
        for (size_t i = 0; i < axis.values.size(); ++i) {
            text += i == 0 ? " " : ", ";
            text += QuoteValueIfNeeded(axis.values[i]);
        }
        text += "\n";
    }
    text += "replicates = " + std::to_string(plan.replicates) + "\n";
    text += "rounds = " + std::to_string(plan.rounds) + "\n";
    text += "seed = " + std::to_string(plan.seed) + "\n";
    text += "islands = " + std::to_string(plan.islands) + "\n";
    // Only when given, so the folders of sweeps without it keep their form.
    if (plan.pondEvery > 0)
        text += "pond_every = " + std::to_string(plan.pondEvery) + "\n";
    return text;
}

int64_t TaskCount(const SweepPlan& plan)
{
    int64_t count = plan.replicates * plan.islands;
    for (const SweepAxis& axis : plan.axes) {
        count *= static_cast<int64_t>(axis.values.size());
        if (count > 1000000000)
            return count; // refused by the caller long before it overflows
    }
    return count;
}

// Hashes the sweep's seed, replicate, island and axis values but not the task number, so adding a
// value to an axis may renumber tasks yet leaves the seeds of the old combinations alone. Fixed
// values are not in the text, so changing one keeps the seeds too. A change to the text's layout,
// even to a line end, changes the seeds.
uint32_t TaskSeed(const SweepPlan& plan, const std::vector<std::string>& values, int64_t replicate,
                  int64_t island)
{
    std::vector<std::pair<std::string, std::string>> point; // name, value
    for (size_t i = 0; i < plan.axes.size(); ++i)
        point.emplace_back(plan.axes[i].field->name, values[i]);
    // Sorted by name, so reordering the vary lines does not change a seed.
    std::sort(point.begin(), point.end());
    std::string text = "seed=" + std::to_string(plan.seed) + "\nreplicate=" + std::to_string(replicate) +
                       "\nisland=" + std::to_string(island) + "\n";
    for (const auto& [name, value] : point)
        text += name + "=" + value + "\n";
    const std::string digest = Sha256Hex(text);
    return static_cast<uint32_t>(std::stoul(digest.substr(0, 8), nullptr, 16));
}

// The island changes fastest, then the replicate, then the last axis, and the first axis slowest.
// With 2 islands, 3 replicates and axes of 2 and 4 values, task 29 is island 29 % 2 = 1, group 29
// / 2 = 14, replicate 14 % 3 = 2 and point 29 / 6 = 4. That point picks value 4 % 4 = 0 of the
// last axis, and the remaining 4 / 4 = 1 picks value 1 of the first.
SweepTask TaskOf(const SweepPlan& plan, int64_t number)
{
    SweepTask task;
    task.number = number;
    task.island = number % plan.islands;
    task.replicate = (number / plan.islands) % plan.replicates;
    task.group = number / plan.islands;
    int64_t point = number / (plan.islands * plan.replicates);
    task.values.resize(plan.axes.size());
    for (size_t i = plan.axes.size(); i-- > 0;) {
        const auto size = static_cast<int64_t>(plan.axes[i].values.size());
        task.values[i] = plan.axes[i].values[static_cast<size_t>(point % size)];
        point /= size;
    }
    task.seed = TaskSeed(plan, task.values, task.replicate, task.island);

    task.folder = FolderName(plan, task, false);
    if (task.folder.size() > kMaxFolderName)
        task.folder = FolderName(plan, task, true);

    for (const auto& [field, value] : plan.fixed)
        task.settings.push_back(std::string(field->name) + "=" + QuoteValueIfNeeded(value));
    for (size_t i = 0; i < plan.axes.size(); ++i)
        task.settings.push_back(std::string(plan.axes[i].field->name) + "=" + QuoteValueIfNeeded(task.values[i]));
    // Added last: settings are applied in order, so these replace a value the sweep itself gives
    // for the same parameters.
    if (plan.islands > 1) {
        // Islands migrate through their pond.
        task.settings.emplace_back("ImportAnimals=1");
        task.settings.emplace_back("ExportAnimals=1");
    }
    return task;
}

std::vector<std::string> RunnerArguments(const SweepPlan& plan, const SweepTask& task,
                                         const std::string& runner,
                                         const std::filesystem::path& taskDir)
{
    // --new is passed outright, because a sweep without parameter lines may have no --set to imply
    // it.
    std::vector<std::string> args = {runner,      "--dir",   taskDir.string(),
                                     "--out",     taskDir.string(), "--new",
                                     "--seed",    std::to_string(task.seed),
                                     "--rounds",  std::to_string(plan.rounds)};
    if (plan.pondEvery > 0) {
        args.emplace_back("--pond-every");
        args.push_back(std::to_string(plan.pondEvery));
    }
    for (const std::string& setting : task.settings) {
        args.emplace_back("--set");
        args.push_back(setting);
    }
    return args;
}

WorldParams TaskParams(const SweepTask& task)
{
    WorldParams params;
    SetCompiledInDefaults(params);
    for (const std::string& setting : task.settings)
        ApplyParamSetting(params, setting); // checked when the sweep was read
    return params;
}

// Depends on the group and not on the island, so the islands of a group get one name. Padded much
// as in FolderNumber: group 14 of 24 gives pond-0014.pnd.
std::string GroupPondName(const SweepPlan& plan, const SweepTask& task)
{
    const size_t width = std::max<size_t>(4, std::to_string(TaskCount(plan) / plan.islands).size());
    std::string number = std::to_string(task.group);
    number.insert(0, width - number.size(), '0');
    return "pond-" + number + ".pnd";
}
