#pragma once
#include "census.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The evolution record of a run: one lineage row for every animal that lived
// in the run, written when it leaves (dies, goes to the pond, its world ends)
// or, for the living, when the record finishes; and the species census. The
// simulation reports its animals' lives while a record is started; without
// one, each report point costs a single predictable branch. Nothing is
// allocated while the rounds run: the animals are known by their AnimalList
// slots in arrays taken at construction, and rows collect in buffers handed
// to the sinks in blocks. The columns are documented in docs/run-record.md.

enum class AnimalOrigin : int32_t { Random, Loaded, Pond, Genomes, Born };

class EvolutionRecord {
public:
    // Receives whole rows, a block at a time.
    using Sink = std::function<void(std::string_view rows)>;
    static const char* const kLineageHeader;
    static const char* const kSpeciesHeader;

    EvolutionRecord(Sink lineage, Sink species);
    ~EvolutionRecord();
    EvolutionRecord(const EvolutionRecord&) = delete;
    EvolutionRecord& operator=(const EvolutionRecord&) = delete;

    // Starts hearing the simulation's reports (one record at a time); the
    // animals of a world that exists already enter as loaded. Started again,
    // it takes in as loaded the animals of a world put in place without
    // reports (a restored world state) and goes on with the rest.
    void Start();
    // Writes the rows of the living as alive, hands every buffered row to
    // its sink and stops hearing.
    void Finish();
    // Counts the species of the living (species.csv rows for the session,
    // round and run round of now): the number of species.
    int32_t Census();
    // Hands the buffered rows to the sinks.
    void Flush();
    // The lineage id of the animal in an AnimalList slot, or -1.
    int64_t LineageId(int32_t slot) const;
    // The descent of the animal in an AnimalList slot: its lineage id (-1:
    // none known), its parents' (-1: none) and how it entered the run.
    struct Descent {
        int64_t id, parent, mate;
        AnimalOrigin origin;
    };
    Descent DescentOf(int32_t slot) const;
    // Living animals with `id` for a parent, the one that gave birth or the
    // mate; a walk over the living, for a watcher's question now and then.
    int32_t ChildrenAlive(int64_t id) const;
    // Rounds begun since the record started (the run round).
    int64_t RunRound() const { return runRound_; }
    // Bytes handed to each sink so far.
    uint64_t LineageBytes() const { return lineageBytes_; }
    uint64_t SpeciesBytes() const { return speciesBytes_; }

    // What a resumed run needs to go on with the same record: the counters,
    // the bytes handed to the sinks, and the partial rows of the living in
    // rising slot order (flushed first). Restored into a record after its
    // world is loaded again, the rows go to the living in the same order;
    // "" or why the state does not fit that world.
    std::vector<uint8_t> SaveState();
    std::string RestoreState(std::span<const uint8_t> state);

    // The simulation's reports, by AnimalList slot.
    void RoundBegins() { ++runRound_; }
    void Appeared(int32_t slot, AnimalOrigin origin);
    // Birth `birth` of the round is conceived by the animal in parentSlot
    // (with the one in mateSlot, or -1); Born lists it.
    void Conceived(int32_t birth, int32_t parentSlot, int32_t mateSlot);
    void Born(int32_t slot, int32_t birth);
    // A predator took all the animal's energy.
    void Zeroed(int32_t slot);
    // Called before the animal is removed.
    void Died(int32_t slot);
    void Exported(int32_t slot);
    void WorldEnded();

private:
    // The partial row of a living animal.
    struct Living {
        int64_t id = -1; // -1: no animal in the slot
        int64_t parent = -1;
        int64_t mate = -1;
        int64_t birthRunRound = 0;
        int32_t storedId = 0;
        int32_t origin = 0;
        int32_t birthSession = 0;
        int32_t birthRound = 0;
        int32_t species = kNoSpecies;
        // The age at which a predator last zeroed it; valid while zeroed.
        int32_t zeroedAge = 0;
        int32_t zeroed = 0;
    };
    struct Conception {
        int64_t parent, mate;
        int32_t species;
    };

    void Leave(int32_t slot, const char* death);
    void FlushWhenFull();

    Sink lineageSink_, speciesSink_;
    std::vector<Living> living_;
    std::vector<Conception> conceptions_;
    std::string lineage_, species_; // rows not yet handed on
    int64_t nextId_ = 0;
    int64_t runRound_ = 0;
    int32_t nextSpecies_ = 0;
    uint64_t lineageBytes_ = 0;
    uint64_t speciesBytes_ = 0;
    bool started_ = false;

    SpeciesCensus census_;
    std::vector<CensusAnimal> members_;
    std::vector<int32_t> memberSlots_;
    std::vector<int32_t> memberSpecies_;
    struct Mix {
        int32_t herbivores, omnivores, carnivores;
        int64_t generations;
    };
    std::vector<Mix> mix_;
};
