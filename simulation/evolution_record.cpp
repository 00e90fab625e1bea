/*
 * Gives each animal a lasting id while it occupies a list slot, writes a text row when it leaves,
 * and writes a row for each species at a census. Reports have an order: Conceived stores the
 * parents that Born reads, Zeroed leaves the mark that Died judges, and Leave needs the animal and
 * its net still readable. Rows gather in two buffers until Flush hands them to the sinks.
 * SaveState and RestoreState carry ids and counters over, pairing them with the listed animals by
 * slot order.
 */
#include "evolution_record.h"

#include "animal_state.h"
#include "errorlog.h"
#include "evolution_hooks.h"
#include "net.h"
#include "state_codec.h"
#include "world_params.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

EvolutionRecord* gEvolutionRecord = nullptr;

const char* const EvolutionRecord::kLineageHeader =
    "id,stored_id,parent,mate_parent,origin,birth_session,birth_round,birth_run_round,"
    "death_session,death_round,death_run_round,death,age,generation,diet,size,species,"
    "species_bits,max_size,store_factor,birth_energy,vision_range,diet_genes,net_nodes,"
    "net_connections\n";
const char* const EvolutionRecord::kSpeciesHeader =
    "session,round,run_round,species,parent_species,size,herbivores,omnivores,carnivores,"
    "mean_generation,bits\n";

namespace {

// Rows are handed on once a buffer holds this much; a row is far shorter
// than the room kept beyond it.
constexpr size_t kRowBlockBytes = 64 * 1024;
constexpr size_t kRowRoom = 1024;

const char* OriginName(int32_t origin)
{
    switch (static_cast<AnimalOrigin>(origin)) {
    case AnimalOrigin::Random: return "random";
    case AnimalOrigin::Loaded: return "loaded";
    case AnimalOrigin::Pond: return "pond";
    case AnimalOrigin::Genomes: return "genomes";
    case AnimalOrigin::Born: return "born";
    }
    return "";
}

const char* DietName(int32_t diet)
{
    switch (diet) {
    case kHerbivore: return "herbivore";
    case kOmnivore: return "omnivore";
    case kCarnivore: return "carnivore";
    default: return "";
    }
}

// Appends a row's cells to a buffer whose capacity holds it (no format
// strings: a run writes a row for every animal).
class Row {
public:
    explicit Row(std::string& out) : out_(out) {}
    // The line break comes only when the Row goes out of scope, which is why Leave and Census
    // close an inner block before they call FlushWhenFull.
    ~Row() { out_ += '\n'; }

    void Number(int64_t value)
    {
        Next();
        // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run
        // out of room and its error code needs no check.
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out_.append(text, result.ptr);
    }
    // Empty for none (a negative id).
    void Id(int64_t id)
    {
        if (id >= 0)
            Number(id);
        else
            Next();
    }
    // Written without quoting, so the text must hold no comma or line break.
    void Text(const char* text)
    {
        Next();
        out_ += text;
    }

private:
    // Empty cells pass through here as well, which keeps later cells under their header columns.
    void Next()
    {
        if (!first_)
            out_ += ',';
        first_ = false;
    }
    std::string& out_;
    bool first_ = true;
};

struct Now {
    int32_t session, round;
};

Now WorldNow()
{
    const WorldHeader& h = World_Header();
    return Now{h.SessionNumber, h.Timestep};
}

constexpr uint32_t kStateMark = 0x31524556; // "VER1"

} // namespace

EvolutionRecord::EvolutionRecord(Sink lineage, Sink species)
    : lineageSink_(std::move(lineage)), speciesSink_(std::move(species)), living_(kMaxAnimals),
      conceptions_(kMaxBirthsPerRound), census_(kMaxAnimals)
{
    // Fullness is checked after each row, so a row starts with less than 65536 bytes in its buffer
    // and, being under 1024 itself, fits without a reallocation.
    lineage_.reserve(kRowBlockBytes + kRowRoom);
    species_.reserve(kRowBlockBytes + kRowRoom);
    members_.reserve(kMaxAnimals);
    memberSlots_.reserve(kMaxAnimals);
    memberSpecies_.reserve(kMaxAnimals);
    mix_.reserve(kMaxAnimals);
}

// Unhooks the record so that no report reaches a destroyed object. Buffered rows are not handed on
// here; Finish or Flush does that.
EvolutionRecord::~EvolutionRecord()
{
    if (gEvolutionRecord == this)
        gEvolutionRecord = nullptr;
}

// A negative id marks a slot without an identity. Slots that already have one, as after
// RestoreState, keep it; the other listed animals are entered as loaded.
void EvolutionRecord::Start()
{
    if (gEvolutionRecord != nullptr && gEvolutionRecord != this)
        ErrorFatal("Evolution record: another record is already started");
    gEvolutionRecord = this;
    started_ = true;
    const List& list = AnimalList();
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot) && living_[slot].id < 0)
            Appeared(slot, AnimalOrigin::Loaded);
}

// Closes the rows of animals still living, hands everything on and unhooks the record. A second
// call returns at once.
void EvolutionRecord::Finish()
{
    if (!started_)
        return;
    const List& list = AnimalList();
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot) && living_[slot].id >= 0)
            Leave(slot, "alive");
    Flush();
    started_ = false;
    if (gEvolutionRecord == this)
        gEvolutionRecord = nullptr;
}

// The byte totals count what the sinks have been given, not what is still buffered. An empty
// buffer is not passed on.
void EvolutionRecord::Flush()
{
    if (!lineage_.empty()) {
        lineageBytes_ += lineage_.size();
        lineageSink_(lineage_);
        lineage_.clear();
    }
    if (!species_.empty()) {
        speciesBytes_ += species_.size();
        speciesSink_(species_);
        species_.clear();
    }
}

void EvolutionRecord::FlushWhenFull()
{
    if (lineage_.size() >= kRowBlockBytes || species_.size() >= kRowBlockBytes)
        Flush();
}

int64_t EvolutionRecord::LineageId(int32_t slot) const
{
    return slot >= 0 && slot < kMaxAnimals ? living_[slot].id : -1;
}

EvolutionRecord::Descent EvolutionRecord::DescentOf(int32_t slot) const
{
    if (LineageId(slot) < 0)
        return Descent{-1, -1, -1, AnimalOrigin::Random};
    const Living& l = living_[slot];
    return Descent{l.id, l.parent, l.mate, static_cast<AnimalOrigin>(l.origin)};
}

int32_t EvolutionRecord::ChildrenAlive(int64_t id) const
{
    // Absent parents are stored as -1, so a negative id would otherwise count animals that have
    // none.
    if (id < 0)
        return 0;
    const List& list = AnimalList();
    int32_t children = 0;
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot) && (living_[slot].parent == id || living_[slot].mate == id))
            ++children;
    return children;
}

// The animal must already be in its slot, as its stored id is read from there. The whole slot is
// reset first, so nothing of a former occupant remains, and ids keep rising rather than being
// reused with the slot.
void EvolutionRecord::Appeared(int32_t slot, AnimalOrigin origin)
{
    const Now now = WorldNow();
    Living& l = living_[slot];
    l = Living{};
    l.id = nextId_++;
    l.storedId = gAnimals.animals[slot].animalId;
    l.origin = static_cast<int32_t>(origin);
    l.birthSession = now.session;
    l.birthRound = now.round;
    l.birthRunRound = runRound_;
}

// Copies ids instead of slots, so the descent holds even if a parent leaves or its slot is
// refilled before Born is called with the same birth index.
void EvolutionRecord::Conceived(int32_t birth, int32_t parentSlot, int32_t mateSlot)
{
    const Living& parent = living_[parentSlot];
    conceptions_[birth] =
        Conception{parent.id, mateSlot >= 0 ? living_[mateSlot].id : -1, parent.species};
}

void EvolutionRecord::Born(int32_t slot, int32_t birth)
{
    // Must come first: it resets the slot and would wipe a parent, mate or species set before it.
    // The species is the first parent's until the next census decides.
    Appeared(slot, AnimalOrigin::Born);
    const Conception& c = conceptions_[birth];
    living_[slot].parent = c.parent;
    living_[slot].mate = c.mate;
    living_[slot].species = c.species;
}

void EvolutionRecord::Zeroed(int32_t slot)
{
    living_[slot].zeroed = 1;
    living_[slot].zeroedAge = gAnimals.animals[slot].age;
}

void EvolutionRecord::Died(int32_t slot)
{
    // Eaten when a predator zeroed it after its last turn before this one
    // (its age counts turns); a zeroed animal that ate again and lived on
    // starves later.
    const Living& l = living_[slot];
    const uint32_t age = static_cast<uint32_t>(gAnimals.animals[slot].age);
    // Zeroed at age 40 and dead at 41 is eaten; dead at 45 is starved. The sum is unsigned so that
    // the largest age wraps instead of overflowing.
    const bool eaten = l.zeroed != 0 && static_cast<uint32_t>(l.zeroedAge) + 1u == age;
    Leave(slot, eaten ? "eaten" : "starved");
}

void EvolutionRecord::Exported(int32_t slot)
{
    Leave(slot, "exported");
}

void EvolutionRecord::WorldEnded()
{
    const List& list = AnimalList();
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot) && living_[slot].id >= 0)
            Leave(slot, "world_ended");
}

// Writes the row from the animal's present state and its net, then gives up the slot's id. Callers
// looping over the list test for an id first, so an animal gets no second row.
void EvolutionRecord::Leave(int32_t slot, const char* death)
{
    Living& l = living_[slot];
    const Animal& a = gAnimals.animals[slot];
    {
        Row row(lineage_);
        row.Number(l.id);
        row.Number(l.storedId);
        row.Id(l.parent);
        row.Id(l.mate);
        row.Text(OriginName(l.origin));
        row.Number(l.birthSession);
        row.Number(l.birthRound);
        row.Number(l.birthRunRound);
        // An animal still alive has no death session or rounds; three empty cells keep the columns
        // aligned.
        if (std::strcmp(death, "alive") == 0) {
            row.Id(-1);
            row.Id(-1);
            row.Id(-1);
        } else {
            const Now now = WorldNow();
            row.Number(now.session);
            row.Number(now.round);
            row.Number(runRound_);
        }
        row.Text(death);
        row.Number(a.age);
        row.Number(a.generation);
        row.Text(DietName(a.dietClass));
        row.Number(a.size);
        row.Id(l.species);
        // Unsigned, so a pattern with its top bit set is written as a positive number: -1 becomes
        // 4294967295.
        row.Number(static_cast<uint32_t>(a.speciesBits));
        for (const int32_t gene : {a.maxSize, a.storeFactor, a.birthEnergy, a.visionRange, a.dietGenes})
            row.Number(gene);
        row.Number(NET_NumNodes(a.netId));
        row.Number(NET_NumCons(a.netId));
    }
    l.id = -1;
    FlushWhenFull();
}

// Regroups the listed animals, stores each one's species for the next census to vote with, and
// returns the number of species. members_ is packed without gaps, so memberSlots_ leads from a
// member back to its slot.
int32_t EvolutionRecord::Census()
{
    const List& list = AnimalList();
    members_.clear();
    memberSlots_.clear();
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot)) {
            members_.push_back(CensusAnimal{static_cast<uint32_t>(gAnimals.animals[slot].speciesBits),
                                            living_[slot].species});
            memberSlots_.push_back(slot);
        }
    // Count stops with a fatal error unless the result span is as long as the member list.
    memberSpecies_.resize(members_.size());
    census_.Count(members_, memberSpecies_, nextSpecies_);

    const std::vector<CensusSpecies>& species = census_.Species();
    mix_.assign(species.size(), Mix{0, 0, 0, 0});
    for (size_t i = 0; i < members_.size(); ++i) {
        const int32_t slot = memberSlots_[i];
        living_[slot].species = memberSpecies_[i];
        // The census leaves its species sorted by id, and each member's id is among them, so the
        // search lands on an existing entry.
        const auto at = std::lower_bound(
            species.begin(), species.end(), memberSpecies_[i],
            [](const CensusSpecies& s, int32_t id) { return s.species < id; });
        Mix& m = mix_[static_cast<size_t>(at - species.begin())];
        const Animal& a = gAnimals.animals[slot];
        m.herbivores += a.dietClass == kHerbivore ? 1 : 0;
        m.omnivores += a.dietClass == kOmnivore ? 1 : 0;
        m.carnivores += a.dietClass == kCarnivore ? 1 : 0;
        m.generations += a.generation;
    }
    const Now now = WorldNow();
    for (size_t i = 0; i < species.size(); ++i) {
        const CensusSpecies& s = species[i];
        const Mix& m = mix_[i];
        char meanGeneration[32];
        // A species has at least one member, so the divisor is not zero. Generations 3, 4 and 4
        // give 11 / 3, written as 3.667.
        std::snprintf(meanGeneration, sizeof meanGeneration, "%.3f",
                      static_cast<double>(m.generations) / s.size);
        {
            Row row(species_);
            for (const int64_t v : {int64_t{now.session}, int64_t{now.round}, runRound_, int64_t{s.species}})
                row.Number(v);
            row.Id(s.parentSpecies);
            for (const int32_t v : {s.size, m.herbivores, m.omnivores, m.carnivores})
                row.Number(v);
            row.Text(meanGeneration);
            row.Number(s.bits);
        }
        FlushWhenFull();
    }
    return static_cast<int32_t>(species.size());
}

std::vector<uint8_t> EvolutionRecord::SaveState()
{
    // First, so that the byte totals cover all rows so far and none has to be stored with the
    // state.
    Flush();
    StateWriter out;
    out.U32(kStateMark);
    for (const int64_t v : {nextId_, runRound_, int64_t{nextSpecies_}})
        out.U64(static_cast<uint64_t>(v));
    out.U64(lineageBytes_);
    out.U64(speciesBytes_);
    const List& list = AnimalList();
    std::vector<int32_t> slots;
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot))
            slots.push_back(slot);
    out.U32(static_cast<uint32_t>(slots.size()));
    // Slot numbers are not stored: records go out in ascending slot order and are matched by
    // position on restoring. RestoreState reads the fields in this same order, so a change here
    // needs the same change there.
    for (const int32_t slot : slots) {
        const Living& l = living_[slot];
        for (const int64_t v : {l.id, l.parent, l.mate, l.birthRunRound})
            out.U64(static_cast<uint64_t>(v));
        for (const int32_t v : {l.storedId, l.origin, l.birthSession, l.birthRound, l.species,
                                l.zeroedAge, l.zeroed})
            out.I32(v);
    }
    return std::move(out.Data());
}

// Needs the world's animals in place already. All values are read into locals and checked before a
// member is changed, so a returned message means the record is as it was; an empty string means
// success.
std::string EvolutionRecord::RestoreState(std::span<const uint8_t> state)
{
    StateReader in(state.data(), state.size());
    if (in.U32() != kStateMark || !in.Ok())
        return "not an evolution record state";
    const auto nextId = static_cast<int64_t>(in.U64());
    const auto runRound = static_cast<int64_t>(in.U64());
    const auto nextSpecies = static_cast<int64_t>(in.U64());
    const uint64_t lineageBytes = in.U64(), speciesBytes = in.U64();
    const uint32_t count = in.U32();
    const List& list = AnimalList();
    std::vector<int32_t> slots;
    for (int32_t slot = 0; slot < list.capacity; ++slot)
        if (ListHas(list, slot))
            slots.push_back(slot);
    if (!in.Ok() || nextId < 0 || runRound < 0 || nextSpecies < 0 || nextSpecies > INT32_MAX)
        return "the evolution record state is damaged";
    if (count != slots.size())
        return "the evolution record state holds " + std::to_string(count) +
               " living animals, the world " + std::to_string(slots.size());
    std::vector<Living> restored(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        Living& l = restored[i];
        for (int64_t* v : {&l.id, &l.parent, &l.mate, &l.birthRunRound})
            *v = static_cast<int64_t>(in.U64());
        for (int32_t* v : {&l.storedId, &l.origin, &l.birthSession, &l.birthRound, &l.species,
                           &l.zeroedAge, &l.zeroed})
            *v = in.I32();
        // Parent, mate and species may be negative for none, but may not reach their counter,
        // since such an id has not been given out yet. The animal's own id must exist.
        if (!in.Ok() || l.id < 0 || l.id >= nextId || l.parent >= nextId || l.mate >= nextId ||
            l.origin < 0 || l.origin > static_cast<int32_t>(AnimalOrigin::Born) ||
            l.species >= nextSpecies)
            return "the evolution record state is damaged";
        if (l.storedId != gAnimals.animals[slots[i]].animalId)
            return "the evolution record state belongs to another world (animal " +
                   std::to_string(i) + " differs)";
    }
    if (!in.AtEnd())
        return "the evolution record state is longer than its contents";
    // Wipes the slots outside the list too, so that no earlier identity survives in them.
    std::fill(living_.begin(), living_.end(), Living{});
    for (size_t i = 0; i < slots.size(); ++i)
        living_[slots[i]] = restored[i];
    nextId_ = nextId;
    runRound_ = runRound;
    nextSpecies_ = static_cast<int32_t>(nextSpecies);
    lineageBytes_ = lineageBytes;
    speciesBytes_ = speciesBytes;
    // Rows buffered before the restore are dropped, as the restored totals do not count them.
    lineage_.clear();
    species_.clear();
    return {};
}
