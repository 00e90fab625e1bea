#include "machine_memory.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

uint64_t limitOverride = 0;

// "MemTotal:  24680456 kB" of /proc/meminfo, in bytes.
uint64_t PhysicalMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemTotal:")
            return kilobytes * 1024;
    return 0;
}

// A control group's memory limit; 0 when there is none or it cannot be read
// ("max" and the huge number of an unlimited group both count as none).
uint64_t GroupLimit(const char* file)
{
    std::ifstream in(file);
    uint64_t bytes = 0;
    if (!(in >> bytes) || bytes >= (uint64_t{1} << 60))
        return 0;
    return bytes;
}

uint64_t MeasuredMemory()
{
    uint64_t bytes = PhysicalMemory();
    for (const char* file : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        const uint64_t limit = GroupLimit(file);
        if (limit != 0 && (bytes == 0 || limit < bytes))
            bytes = limit;
    }
    return bytes;
}

} // namespace

uint64_t MachineMemoryBytes()
{
    if (limitOverride != 0)
        return limitOverride;
    static const uint64_t measured = MeasuredMemory();
    return measured;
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
