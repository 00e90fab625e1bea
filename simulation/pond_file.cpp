/*
 * Exchanges animals with a pond file, which is a 4-byte slot count followed by slots of equal
 * size. Export writes a random animal to a slot and then removes it from the world; import copies
 * a random slot into the world and leaves the file unchanged, so one stored animal can arrive many
 * times. Both check the count against the file's real length before relying on it, and the traffic
 * counters rise only when a transfer has fully succeeded.
 */
#include "pond_file.h"

#include "animals.h"
#include "byte_codec.h"
#include "errorlog.h"
#include "evolution_hooks.h"
#include "file_lock.h"
#include "geometry.h"
#include "net_file.h"
#include "random.h"
#include "world_file.h"

#include <algorithm>
#include <vector>

namespace {

PondTraffic traffic;

int64_t SlotOffset(int32_t slot)
{
    // Slot 0 starts at byte 4, right after the count. The multiplication is done in 64 bits.
    return 4 + static_cast<int64_t>(kAnimalEntryBytes) * slot;
}

// Complete slots a pond file of `size` bytes holds.
int32_t SlotsIn(int64_t size)
{
    return size < 4 ? 0 : static_cast<int32_t>(std::min<int64_t>((size - 4) / kAnimalEntryBytes, kMaxPondSlots));
}

// Returns -1 when the count cannot be read, which both callers treat as a damaged count.
int32_t ReadSlotCount(const LockedFile& file)
{
    uint8_t bytes[4];
    if (!file.ReadAt(0, bytes, 4))
        return -1;
    ByteReader r{bytes};
    return r.I32();
}

} // namespace

void ExportAnimal(const std::filesystem::path& pond)
{
    uint32_t value = 0;
    int32_t id = -1;
    // With no animal to send, leave before the pond file is opened or created.
    if (ListRandom(AnimalList(), value, id) == 0)
        return;
    const Animal& animal = *GetAnimal(id);

    LockedFile file(pond, LockedFile::Mode::UpdateOrCreate);
    if (!file.IsOpen())
        ErrorFatal("Animal: couldn't open pond file");
    const int64_t size = file.Size();
    // A file too short for a count is a new pond, not a damaged one, so it raises no warning.
    int32_t count = size < 4 ? 0 : ReadSlotCount(file);
    if (count < 0 || count > kMaxPondSlots || count > SlotsIn(size)) {
        // A damaged count: keep the slots the file really holds.
        ErrorLogged("Animals: pond file slot count damaged, kept its complete slots");
        // A count of 12 over 9 complete slots becomes 9, and an unreadable count of -1 becomes 0.
        count = std::clamp(count, 0, SlotsIn(size));
    }
    int32_t slot = 0;
    // A full pond keeps its count and has a random slot overwritten. Only an appended slot may be
    // cut off after a failed write, since cutting at an overwritten one would lose the slots
    // behind it.
    const bool appending = count < kMaxPondSlots;
    if (appending)
        slot = count++;
    else
        slot = RandomUpTo(kMaxPondSlots - 1);

    const NetRecord* net = NET_Record(animal.netId);
    if (net == nullptr)
        ErrorFatal("Animal: Bad brain in exported animal");
    std::vector<uint8_t> entry(kAnimalEntryBytes, 0);
    ByteWriter out{entry.data()};
    EncodeAnimalEntry({animal, *net}, out);
    uint8_t countBytes[4];
    ByteWriter countOut{countBytes};
    countOut.I32(count);
    // The slot first, then the count, so an interrupted export never names a
    // slot that was not written.
    if (!file.WriteAt(SlotOffset(slot), entry.data(), entry.size()) ||
        !file.WriteAt(0, countBytes, 4)) {
        // A full disk may have taken part of an appended slot: cut it off, so
        // the pond stays its count's slots exactly. The animal stays in its
        // world rather than being lost.
        if (appending && !file.Truncate(SlotOffset(slot)))
            ErrorLogged("Animals: couldn't undo a short write to the pond file");
        ErrorLogged("Animals: couldn't write to pond file");
        return;
    }
    // Recorded before the removal, while the id still names the animal.
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->Exported(id);
    RemoveAnimal(id, 0);
    traffic.exported += 1;
}

void ImportAnimal(const std::filesystem::path& pond)
{
    StoredAnimal entry;
    {
        // The inner block closes the file before the animal is checked and placed.
        LockedFile file(pond, LockedFile::Mode::ReadShared);
        if (!file.IsOpen()) {
            NewRandomAnimal();
            return;
        }
        const int32_t count = ReadSlotCount(file);
        if (count <= 0 || count > SlotsIn(file.Size())) {
            ErrorLogged("Animals: pond file unusable, a random animal instead");
            NewRandomAnimal();
            return;
        }
        std::vector<uint8_t> bytes(kAnimalEntryBytes);
        if (!file.ReadAt(SlotOffset(RandomUpTo(count - 1)), bytes.data(), bytes.size()))
            ErrorFatal("Animals: problems seeking in pond file");
        ByteReader in{bytes.data()};
        DecodeAnimalEntry(in, entry);
    }
    // Checked before the net is created, so a damaged slot leaves nothing to free.
    if (!StoredAnimalProblem(entry).empty()) {
        ErrorLogged("Animals: pond slot damaged, a random animal instead");
        NewRandomAnimal();
        return;
    }
    const int32_t netId = NET_ReadFromFile(entry.net);
    if (netId == -1)
        ErrorFatal("Animals: bad net imported");
    int32_t width = 0, height = 0;
    GetWorldSize(width, height);
    const int32_t y = RandomUpTo(height);
    const int32_t x = RandomUpTo(width);
    if (AddStoredAnimal(entry.animal, netId, x, y, AnimalOrigin::Pond) == 0) {
        NET_Free(netId); // no room there: the world gains no animal
        return;
    }
    // Random animals made in place of a missing or damaged entry return earlier and are not
    // counted.
    traffic.imported += 1;
}

size_t LargestPondFileBytes()
{
    return static_cast<size_t>(SlotOffset(kMaxPondSlots));
}

PondTraffic PondTrafficSoFar()
{
    return traffic;
}

void SetPondTraffic(const PondTraffic& counts)
{
    traffic = counts;
}
