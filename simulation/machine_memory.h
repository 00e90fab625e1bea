#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// How much memory the machine offers a world. The occupancy grid grows with
// the world's area (about 1 GB for 16000 x 16000 units), and a world file of
// a few hundred bytes can describe the largest world; one that does not fit
// is refused before anything is allocated.

// The memory a world may take and what sets it: the smallest of the
// machine's physical memory, the room the address-space limit (ulimit -v,
// RLIMIT_AS) leaves beside what the process already maps, and the memory
// limit of the process's control group (a container, a Slurm job's --mem).
struct MemoryRoom {
    uint64_t bytes = 0;  // 0 when nothing can be read (then no world is refused)
    std::string limitBy; // "this machine has", "the address-space limit ...", ...
};
MemoryRoom AvailableMemory();
uint64_t MachineMemoryBytes(); // AvailableMemory().bytes

// Makes AvailableMemory answer `bytes` as if the machine had that much; 0
// goes back to the machine's own. For tests and the fuzz targets, which
// must stay inside the memory they are given.
void SetMachineMemoryLimit(uint64_t bytes);

// The smallest memory limit among the control groups named by a process's
// /proc/PID/cgroup text and their parents: cgroup v2's memory.max under
// `v2Root`, v1's memory.limit_in_bytes under `v1MemoryRoot`. 0 when none
// is set.
uint64_t ControlGroupMemoryLimit(std::string_view procCgroup, const std::filesystem::path& v2Root,
                                 const std::filesystem::path& v1MemoryRoot);

// "3.5 GB", "120 MB": a size for a message.
std::string FormatMemorySize(uint64_t bytes);
