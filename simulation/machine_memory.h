#pragma once
#include <cstdint>
#include <string>

// How much memory the machine offers a world. The occupancy grid grows with
// the world's area (about 1 GB for 16000 x 16000 units), and a world file of
// a few hundred bytes can describe the largest world; one that does not fit
// is refused before anything is allocated.

// The machine's physical memory, or the lower limit of the process's control
// group; 0 when neither can be read (then no world is refused for its size).
uint64_t MachineMemoryBytes();

// Makes MachineMemoryBytes answer `bytes` as if the machine had that much;
// 0 goes back to the machine's own. For tests and the fuzz targets, which
// must stay inside the memory they are given.
void SetMachineMemoryLimit(uint64_t bytes);

// "3.5 GB", "120 MB": a size for a message.
std::string FormatMemorySize(uint64_t bytes);
