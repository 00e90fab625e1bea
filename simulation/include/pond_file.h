#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

// The pond: a file of up to 1000 animal slots through which separate worlds
// exchange animals. Each read-modify-write holds a lock on the file, so
// worlds in several processes can share one pond without losing a slot.

constexpr int32_t kMaxPondSlots = 1000;
// The length of a full pond: the count, then its slots.
size_t LargestPondFileBytes();

// Moves one random animal of the world into the pond (a full pond overwrites
// a random slot). Nothing happens in a world without animals.
void ExportAnimal(const std::filesystem::path& pond);
// Adds a copy of a random pond animal at a random place; a random new animal
// when the pond is missing or unusable.
void ImportAnimal(const std::filesystem::path& pond);

// The animals this process has moved into ponds and taken from them (random
// animals made in place of a missing pond's are not counted), for reports of
// migration between worlds.
struct PondTraffic {
    int64_t exported = 0;
    int64_t imported = 0;
};
PondTraffic PondTrafficSoFar();
// Sets the counts, for a run continued from a checkpoint.
void SetPondTraffic(const PondTraffic& counts);
