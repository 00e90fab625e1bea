/*
 * Turns a world into the bytes of a world file and back. Saving copies the running populations
 * into a WorldImage, which is then written to a buffer sized beforehand. Loading takes two steps:
 * DecodeWorld reads and checks the bytes into an image without adding anything to the running
 * populations, and RestoreWorld then adds an accepted image's records to them. The record layouts
 * come from the field walks, while the order of the sections is spelled out in the encoder, the
 * decoder and the size sum, which must change together.
 */
#include "world_file.h"

#include "byte_codec.h"
#include "errorlog.h"
#include "geometry.h"
#include "net_file.h"

#include <cstring>

// Ties each field walk to the byte constant used for sizing buffers and bounds checks; a field
// added to a walk without its constant stops the build.
static_assert(StoredBytes<Block>() == kBlockBytes);
static_assert(StoredBytes<EnergySource>() == kEnergySourceBytes);
static_assert(StoredBytes<Plant>() == kPlantBytes);
static_assert(StoredBytes<AnimalParams>() == kAnimalParamsBytes);
static_assert(StoredBytes<Animal>() == kAnimalBytes);
static_assert(StoredBytes<Corpse>() == kCorpseBytes);
// The literal also pins the net record's share, 7388 - 120 = 7268 bytes, so a change to the net
// layout cannot slip into stored entries unnoticed.
static_assert(StoredBytes<StoredAnimal>() == kAnimalEntryBytes && kAnimalEntryBytes == 7388);

namespace {

// Walks a population's list in id order, handing each id to `take`; a walk
// that returns fewer entries than the list counts is fatal.
template <typename Take>
void ForEachListed(List& list, const char* inconsistent, Take take)
{
    // The count is taken once, before the walk, so `take` must not add or remove entries. The
    // iteration position is not held here either, so `take` must not start another walk of the
    // same list. An empty list never reaches ListNext.
    const uint32_t count = ListCount(list);
    uint32_t value = 0;
    int32_t id = -1;
    uint32_t taken = 0;
    ListResetIteration(list);
    while (taken < count) {
        if (ListNext(list, value, id) == 0)
            ErrorFatal(inconsistent);
        take(id);
        ++taken;
    }
}

// The decoder's view of the bytes: every read is checked against the end
// first, so a short file is noticed before anything is read past it.
class Section {
public:
    explicit Section(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Subtracting keeps a huge n from wrapping around, as offset_ + n could. The difference itself
    // cannot wrap as long as every Take follows a successful Has for at least as many bytes.
    bool Has(size_t n) const { return bytes_.size() - offset_ >= n; }
    ByteReader Take(size_t n)
    {
        // Does no check of its own. The returned reader is independent of the section: offset_
        // moves by the full n at once, however much of it the caller decodes.
        ByteReader reader{bytes_.data() + offset_};
        offset_ += n;
        return reader;
    }
    bool AtEnd() const { return offset_ == bytes_.size(); }
    size_t Offset() const { return offset_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t offset_ = 0;
};

// Reads a count in 0..capacity whose records of `recordBytes` all fit.
bool ReadCount(Section& in, int32_t capacity, size_t recordBytes, int32_t& count)
{
    if (!in.Has(4))
        return false;
    ByteReader r = in.Take(4);
    count = r.I32();
    // The order matters: a negative count is rejected before the cast to size_t would make it
    // enormous. Three blocks, for instance, need 3 * 16 = 48 bytes after the count. With
    // recordBytes 0 only the range is checked, and the caller must check the length itself.
    return count >= 0 && count <= capacity && in.Has(static_cast<size_t>(count) * recordBytes);
}

// A trial placement of every element on a scratch grid, with the world
// geometry's rules: inside the world, no two elements sharing a cell.
class PlacementTrial {
public:
    PlacementTrial(int32_t width, int32_t height)
        : width_(width), height_(height), gridWidth_(width / kWorldCellSize + 1),
          taken_(static_cast<size_t>(gridWidth_) * static_cast<size_t>(height / kWorldCellSize + 1))
    {
    }

    bool Place(int32_t kind, int32_t sizeClass, int32_t x, int32_t y)
    {
        int32_t w = 0, h = 0;
        FootprintOf(kind, sizeClass, w, h);
        // Widened to 64 bits because x and y come straight from the file, and a value near the
        // int32 limit plus the footprint would overflow.
        const int64_t x1 = int64_t{x} + w, y1 = int64_t{y} + h;
        if (x < 0 || y < 0 || x1 >= width_ || y1 >= height_)
            return false;
        // The far edge is inclusive: with cells of 10 units, x = 5 and w = 5 give x1 = 10 and so
        // take columns 0 and 1. Because x1 stays below the width, the last column is at most width
        // / kWorldCellSize, which the extra column in gridWidth_ covers.
        for (int64_t r = y / kWorldCellSize; r <= y1 / kWorldCellSize; ++r)
            for (int64_t c = x / kWorldCellSize; c <= x1 / kWorldCellSize; ++c) {
                const size_t cell = static_cast<size_t>(r * gridWidth_ + c);
                // Cells marked before a clash stay marked, so a trial is of no further use once
                // Place has returned false here; DecodeWorld gives up at the first refusal.
                if (taken_[cell])
                    return false;
                taken_[cell] = true;
            }
        return true;
    }

private:
    // gridWidth_ must stay declared before taken_: members are initialised in declaration order,
    // and the size of taken_ is computed from it.
    int32_t width_, height_, gridWidth_;
    // One bit a cell: the trial of the largest world fits beside the running one.
    std::vector<bool> taken_;
};

// The counters of a header the round step can go on from: the plant counter
// within its period, the round counter within its own range.
std::string CounterProblem(const WorldHeader& h)
{
    if (h.Timestep < 0 || h.Timestep > kLastTimestep)
        return "the round counter " + std::to_string(h.Timestep) + " is outside 0.." +
               std::to_string(kLastTimestep);
    // Both ends are allowed, so a period of 10 accepts 0 to 10. The period has already passed
    // WorldParamsProblem when DecodeWorld gets here.
    if (h.PlantGrowCounter < 0 || h.PlantGrowCounter > h.params.PlantGrowPeriod)
        return "the plant growth counter " + std::to_string(h.PlantGrowCounter) + " is outside 0.." +
               std::to_string(h.params.PlantGrowPeriod) + " (PlantGrowPeriod)";
    if (h.SessionNumber < 0)
        return "the session number " + std::to_string(h.SessionNumber) + " is negative";
    return {};
}

// The animal population's own copy of its parameters holds the same ranges.
std::string AnimalParamsProblem(const AnimalParams& a)
{
    WorldParams p;
    // The fields the animal block does not have take compiled-in values, so the check for whole
    // parameter records can be reused for the nine copied below.
    SetCompiledInDefaults(p);
    p.PlantFoodMult = a.PlantFoodMult;
    p.StructMutationRate = a.StructMutationRate;
    p.NodeMutationRate = a.NodeMutationRate;
    p.ConnMutationRate = a.ConnMutationRate;
    p.BodyMutationRate = a.BodyMutationRate;
    p.HerbivoresOnly = a.HerbivoresOnly;
    p.AllowSpeciation = a.AllowSpeciation;
    p.LeaveCorpses = a.LeaveCorpses;
    p.AllPlantsEdible = a.AllPlantsEdible;
    return WorldParamsProblem(p);
}

// Builds messages such as "animal 3 has a damaged net"; the index counts from 0 within its
// section, and the problem text must therefore read on from the number.
std::string Numbered(const char* what, size_t index, const char* problem)
{
    return std::string(what) + " " + std::to_string(index) + " " + problem;
}

} // namespace

void EncodeAnimalEntry(const StoredAnimal& entry, ByteWriter& out)
{
    EncodeFields(entry, out);
}

void DecodeAnimalEntry(ByteReader& in, StoredAnimal& entry)
{
    DecodeFields(in, entry);
}

std::string StoredAnimalProblem(const StoredAnimal& entry)
{
    if (!IsSoundStoredAnimal(entry.animal))
        return "describes no animal the world can hold";
    if (!NET_IsSoundRecord(entry.net))
        return "has a damaged net";
    return {};
}

std::vector<uint8_t> EncodeWorld(const WorldHeader& header)
{
    // The populations are gathered into an image first, so a running world and a decoded one go
    // through the same writer.
    WorldImage image;
    image.header = header;
    image.blocks.reserve(ListCount(BlockList()));
    ForEachListed(BlockList(), "Blocks: inconsistant number returned from BlockList",
                [&](int32_t id) { image.blocks.push_back(*GetBlock(id)); });
    // Energy sources are reached by index from 0 rather than through a list, so they need no walk
    // check.
    for (int32_t i = 0; i < EnergySourceCount(); ++i)
        image.sources.push_back(GetEnergySource(i));
    image.plants.reserve(ListCount(PlantList()));
    ForEachListed(PlantList(), "Plants: inconsistant number returned from PlantList",
                [&](int32_t id) { image.plants.push_back(*GetPlant(id)); });
    image.animalParams = GetAnimalParams();
    image.animals.reserve(ListCount(AnimalList()));
    ForEachListed(AnimalList(), "Animals: inconsistant number returned from AnimalList",
                [&](int32_t id) {
                    const Animal& animal = *GetAnimal(id);
                    // The animal holds only the id of its net; the file needs the record itself,
                    // so it is copied in beside the animal.
                    const NetRecord* net = NET_Record(animal.netId);
                    if (net == nullptr)
                        ErrorFatal("Animals: couldn't write net to file handle");
                    image.animals.push_back({animal, *net});
                });
    image.corpses.reserve(ListCount(CorpseList()));
    ForEachListed(CorpseList(), "Animals: inconsistant number returned from CorpseList",
                [&](int32_t id) { image.corpses.push_back(*GetCorpse(id)); });
    return EncodeWorldImage(image);
}

size_t WorldFileBytes(size_t blocks, size_t sources, size_t plants, size_t animals, size_t corpses)
{
    // The lone 4s are the block, animal and corpse counts, and the 8 is the plant and source
    // counts together. A world without records takes the header plus 4 + 8 + 4 + 36 + 4 = 56
    // bytes; one animal adds 7388.
    return kWorldHeaderBytes + 4 + kBlockBytes * blocks + 8 + kEnergySourceBytes * sources +
           kPlantBytes * plants + 4 + kAnimalParamsBytes + kAnimalEntryBytes * animals + 4 +
           kCorpseBytes * corpses;
}

size_t LargestWorldFileBytes()
{
    return WorldFileBytes(kMaxBlocks, kMaxEnergySources, kMaxPlants, kMaxAnimals, kMaxCorpses);
}

std::vector<uint8_t> EncodeWorldImage(const WorldImage& image)
{
    // The writer gets only a start pointer and no end, so this size must match exactly what the
    // statements below write.
    std::vector<uint8_t> bytes(WorldFileBytes(image.blocks.size(), image.sources.size(),
                                              image.plants.size(), image.animals.size(),
                                              image.corpses.size()),
                               0);
    ByteWriter out{bytes.data()};
    EncodeWorldHeader(image.header, out.at);
    // EncodeWorldHeader works through a writer of its own, so this one has to be moved past the
    // header by hand.
    out.at += kWorldHeaderBytes;
    out.I32(static_cast<int32_t>(image.blocks.size()));
    for (const Block& b : image.blocks)
        EncodeFields(b, out);
    // Both counts stand together, plants first, although the source records come before the plant
    // records. DecodeWorld relies on this order.
    out.I32(static_cast<int32_t>(image.plants.size()));
    out.I32(static_cast<int32_t>(image.sources.size()));
    for (const EnergySource& s : image.sources)
        EncodeFields(s, out);
    for (const Plant& p : image.plants)
        EncodeFields(p, out);
    out.I32(static_cast<int32_t>(image.animals.size()));
    EncodeFields(image.animalParams, out);
    for (const StoredAnimal& entry : image.animals)
        EncodeFields(entry, out);
    out.I32(static_cast<int32_t>(image.corpses.size()));
    for (const Corpse& c : image.corpses)
        EncodeFields(c, out);
    return bytes;
}

std::string DecodeWorld(const std::vector<uint8_t>& bytes, WorldImage& image)
{
    // Clears whatever the caller's image held. After a refusal it may be partly filled, so only an
    // empty result makes it usable.
    image = WorldImage{};
    Section in(bytes);
    if (!in.Has(kWorldHeaderBytes))
        return "the file is too short for a world header";
    DecodeWorldHeader(in.Take(kWorldHeaderBytes).at, image.header);
    const WorldParams& p = image.header.params;
    // Parameters first: the size decides what the placement trial allocates.
    std::string problem = WorldParamsProblem(p);
    if (problem.empty())
        problem = CounterProblem(image.header);
    if (!problem.empty())
        return problem;

    int32_t count = 0;
    // The count is limited by capacity and by the bytes left before the resize, so a damaged count
    // cannot cause a huge allocation.
    if (!ReadCount(in, kMaxBlocks, kBlockBytes, count))
        return "the block section is damaged";
    image.blocks.resize(static_cast<size_t>(count));
    for (Block& b : image.blocks) {
        ByteReader r = in.Take(kBlockBytes);
        DecodeFields(r, b);
    }

    int32_t plantCount = 0;
    // The plant count is checked for range only, since the source count and source records still
    // lie between it and the plants; their length is checked once those are read.
    if (!ReadCount(in, kMaxPlants, 0, plantCount) ||
        !ReadCount(in, kMaxEnergySources, kEnergySourceBytes, count))
        return "the plant section is damaged";
    image.sources.resize(static_cast<size_t>(count));
    for (EnergySource& s : image.sources) {
        ByteReader r = in.Take(kEnergySourceBytes);
        DecodeFields(r, s);
    }
    if (!in.Has(static_cast<size_t>(plantCount) * kPlantBytes))
        return "the plant section is damaged";
    image.plants.resize(static_cast<size_t>(plantCount));
    for (Plant& plant : image.plants) {
        ByteReader r = in.Take(kPlantBytes);
        DecodeFields(r, plant);
    }

    // As with the plants, the records do not follow their count directly: the parameter block
    // comes in between, and the entries' length is checked after it.
    if (!ReadCount(in, kMaxAnimals, 0, count) || !in.Has(kAnimalParamsBytes))
        return "the animal section is damaged";
    {
        ByteReader r = in.Take(kAnimalParamsBytes);
        DecodeFields(r, image.animalParams);
    }
    problem = AnimalParamsProblem(image.animalParams);
    if (!problem.empty())
        return "the animal parameter block holds " + problem;
    if (!in.Has(static_cast<size_t>(count) * kAnimalEntryBytes))
        return "the animal section is damaged";
    image.animals.resize(static_cast<size_t>(count));
    for (StoredAnimal& entry : image.animals) {
        ByteReader r = in.Take(kAnimalEntryBytes);
        DecodeFields(r, entry);
    }
    if (!ReadCount(in, kMaxCorpses, kCorpseBytes, count))
        return "the corpse section is damaged";
    image.corpses.resize(static_cast<size_t>(count));
    for (Corpse& c : image.corpses) {
        ByteReader r = in.Take(kCorpseBytes);
        DecodeFields(r, c);
    }
    if (!in.AtEnd())
        return "the file is longer than its sections";

    // Every record must describe something the world can hold, and every
    // element must find its place, before the running world is given up.
    PlacementTrial trial(p.WorldSizeX, p.WorldSizeY);
    // One trial serves all five kinds, so a plant on top of a block is refused just like two
    // overlapping blocks.
    for (size_t i = 0; i < image.blocks.size(); ++i) {
        const Block& b = image.blocks[i];
        // The size class is checked before Place, which derives the footprint from it. Plants and
        // animals are checked for soundness first in the same way.
        if (b.sizeClass < 1 || b.sizeClass > 4)
            return Numbered("block", i, "has no valid size class");
        if (!trial.Place(kKindBlock, b.sizeClass, b.x, b.y))
            return Numbered("block", i, "has no room");
    }
    for (size_t i = 0; i < image.sources.size(); ++i) {
        const EnergySource& source = image.sources[i];
        if (source.strength < 0 || source.strength > kMaxEnergyStrength)
            return Numbered("energy source", i, "has a strength outside 0..5000000");
        if (!trial.Place(kKindEnergySource, 1, source.x, source.y))
            return Numbered("energy source", i, "has no room");
    }
    for (size_t i = 0; i < image.plants.size(); ++i) {
        const Plant& plant = image.plants[i];
        if (!IsSoundStoredPlant(plant))
            return Numbered("plant", i, "describes no plant of its type");
        if (!trial.Place(plant.kind, PlantSizeClass(plant), plant.x, plant.y))
            return Numbered("plant", i, "has no room");
    }
    for (size_t i = 0; i < image.animals.size(); ++i) {
        const StoredAnimal& entry = image.animals[i];
        problem = StoredAnimalProblem(entry);
        if (!problem.empty())
            return Numbered("animal", i, problem.c_str());
        if (!trial.Place(entry.animal.kind, AnimalSizeClass(entry.animal), entry.animal.x,
                         entry.animal.y))
            return Numbered("animal", i, "has no room");
    }
    for (size_t i = 0; i < image.corpses.size(); ++i) {
        const Corpse& c = image.corpses[i];
        if (c.size > kMaxAnimalSize)
            return Numbered("corpse", i, "is larger than any animal");
        if (!trial.Place(kKindCorpse, 1, c.x, c.y))
            return Numbered("corpse", i, "has no room");
    }
    return {};
}

void RestoreWorld(const WorldImage& image)
{
    for (const Block& b : image.blocks) {
        if (AddStoredBlock(b) == 0) {
            ErrorLogged("Block: couldn't place loaded block");
            break; // the rest of the block section is passed over
        }
    }
    // Sources are handed over as one array in a single call, unlike the other kinds; a return of 0
    // is fatal.
    if (LoadEnergySources(image.sources.data(), static_cast<int32_t>(image.sources.size())) == 0)
        ErrorFatal("Plant: Couldn't place loaded energy source");
    for (const Plant& plant : image.plants)
        if (AddStoredPlant(plant) == 0)
            ErrorFatal("Plant: Couldn't place loaded plant");

    SetAnimalParams(image.animalParams);
    for (const StoredAnimal& entry : image.animals) {
        // The net goes in first because the animal is added with the id it receives now, passed
        // separately from the id in the stored record. An id of -1 means no net was made, and the
        // animal is then not added.
        const int32_t netId = NET_ReadFromFile(entry.net);
        if (netId == -1 ||
            AddStoredAnimal(entry.animal, netId, entry.animal.x, entry.animal.y,
                            AnimalOrigin::Loaded) == 0)
            ErrorFatal("ANIMALS: Couldn't place animal in Load");
    }
    for (const Corpse& c : image.corpses)
        if (AddCorpse(c.x, c.y, c.size) == 0)
            ErrorFatal("ANIMALS: Couldn't place corpse in Load");
}
