#include "machine_memory.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

uint64_t limitOverride = 0;

// "KEY: N kB" of a /proc file such as /proc/meminfo, in bytes; 0 when absent.
uint64_t ProcKilobytes(const char* file, std::string_view wanted)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kilobytes = 0;
        if (fields >> key >> kilobytes && key == wanted)
            return kilobytes * 1024;
    }
    return 0;
}

// A limit file's value; 0 when there is none or it cannot be read ("max" and
// the huge number of an unlimited group both count as none).
uint64_t LimitFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    uint64_t bytes = 0;
    if (!(in >> bytes) || bytes >= (uint64_t{1} << 60))
        return 0;
    return bytes;
}

// The smallest limit in `file` of the group at `relative` under `root` and
// of every group above it (a group may not use more than its parents allow).
uint64_t SmallestUpward(const std::filesystem::path& root, std::string relative, const char* file)
{
    uint64_t smallest = 0;
    while (true) {
        const uint64_t limit = LimitFile(root / relative / file);
        if (limit != 0 && (smallest == 0 || limit < smallest))
            smallest = limit;
        if (relative.empty())
            return smallest;
        const size_t slash = relative.find_last_of('/');
        relative.erase(slash == std::string::npos ? 0 : slash);
    }
}

// Room under the address-space limit: the limit less what is mapped now
// (at least one byte, so that a full address space refuses every world).
uint64_t AddressSpaceRoom()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    const uint64_t mapped = ProcKilobytes("/proc/self/status", "VmSize:");
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 1;
}

void TakeSmaller(MemoryRoom& room, uint64_t bytes, const char* limitBy)
{
    if (bytes != 0 && (room.bytes == 0 || bytes < room.bytes))
        room = MemoryRoom{bytes, limitBy};
}

} // namespace

uint64_t ControlGroupMemoryLimit(std::string_view procCgroup, const std::filesystem::path& v2Root,
                                 const std::filesystem::path& v1MemoryRoot)
{
    uint64_t smallest = 0;
    std::istringstream lines{std::string(procCgroup)};
    std::string line;
    while (std::getline(lines, line)) {
        // "ID:CONTROLLERS:PATH"; v2's line has ID 0 and no controllers.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        std::string path = line.substr(second + 1);
        while (!path.empty() && path.front() == '/')
            path.erase(path.begin());
        uint64_t limit = 0;
        if (line.compare(0, first, "0") == 0 && controllers == ",,")
            limit = SmallestUpward(v2Root, path, "memory.max");
        else if (controllers.find(",memory,") != std::string::npos)
            limit = SmallestUpward(v1MemoryRoot, path, "memory.limit_in_bytes");
        if (limit != 0 && (smallest == 0 || limit < smallest))
            smallest = limit;
    }
    return smallest;
}

MemoryRoom AvailableMemory()
{
    if (limitOverride != 0)
        return MemoryRoom{limitOverride, "this machine has"};
    MemoryRoom room;
    TakeSmaller(room, ProcKilobytes("/proc/meminfo", "MemTotal:"), "this machine has");
    std::ifstream cgroupFile("/proc/self/cgroup");
    std::stringstream cgroup;
    cgroup << cgroupFile.rdbuf();
    TakeSmaller(room, ControlGroupMemoryLimit(cgroup.str(), "/sys/fs/cgroup", "/sys/fs/cgroup/memory"),
                "the memory limit of this process's control group allows");
    TakeSmaller(room, AddressSpaceRoom(), "the address-space limit (ulimit -v) leaves");
    return room;
}

uint64_t MachineMemoryBytes()
{
    return AvailableMemory().bytes;
}

void SetMachineMemoryLimit(uint64_t bytes)
{
    limitOverride = bytes;
}

std::string FormatMemorySize(uint64_t bytes)
{
    char text[32];
    const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    if (megabytes >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f GB", megabytes / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f MB", megabytes);
    return text;
}
