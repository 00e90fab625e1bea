/*
 * Creates animal records and passes their genes on. At a birth, GiveBirth first has a record
 * filled with random values, then overwrites its six genes by copying or crossing, mutates them,
 * and only then settles the diet class. Every step draws from one shared random generator, so
 * adding, dropping or reordering a draw changes all later ones.
 */
#include "animal_genes.h"

#include "census.h"
#include "errorlog.h"
#include "geometry.h"
#include "numeric.h"
#include "random.h"

#include <bit>
#include <cmath>

namespace {

// A gene's random drift of about a tenth of its value: k = 1 + a tenth for
// positive values. For values below -10 k turns negative, and the draw's
// negative bound counts by its absolute value.
int32_t Drift(int32_t gene)
{
    // Gene 105 gives k = 11 and a shift of -11 to 11; gene 0 still gives k = 1, so it can move off
    // zero.
    const int32_t k = 1 - TruncToInt32(gene * -0.1);
    return WrapAdd(gene, RandomUpTo(2 * k) - k);
}

} // namespace

// Counts set bits, not their positions: genes 5 (binary 101) make an omnivore. Call it again
// whenever dietGenes changes, since class and kind are stored separately.
void ClassifyDiet(Animal& animal)
{
    const int bits = std::popcount(static_cast<uint32_t>(animal.dietGenes));
    if (bits >= 3) {
        animal.dietClass = kCarnivore;
        animal.kind = kKindCarnivore;
    } else if (bits == 2) {
        animal.dietClass = kOmnivore;
        animal.kind = kKindOmnivore;
    } else {
        animal.dietClass = kHerbivore;
        animal.kind = kKindHerbivore;
    }
}

void InitAnimal(Animal& animal, int32_t animalId)
{
    animal.animalId = animalId;
    animal.parentId = -1;
    animal.mateParentId = -1;
    animal.GEid = kNoElement;
    animal.x = 0;
    animal.y = 0;
    animal.age = 0;
    animal.vx = 0;
    animal.vy = 0;
    animal.fx = 0;
    animal.fy = 0;
    animal.storeFactor = RandomUpTo(10000) + 2000;
    animal.maxSize = RandomUpTo(5) + 1;
    // With maxSize 3 and storeFactor 5000 this is 45000, so energy starts between 22500 and 45000,
    // and birthEnergy between 2000 and 24500.
    const int32_t capacity =
        TruncToInt32(std::pow(static_cast<double>(animal.maxSize), 2.0)) * animal.storeFactor;
    animal.birthEnergy = RandomUpTo(capacity) / 2 + 2000;
    animal.size = 1;
    animal.energy = RandomUpTo(capacity) / 2 + capacity / 2;
    animal.visionRange = RandomUpTo(100);
    // Two 16-bit draws together fill all 32 species bits.
    const uint32_t high = static_cast<uint32_t>(RandomUpTo(65535));
    const uint32_t low = static_cast<uint32_t>(RandomUpTo(65535));
    animal.speciesBits = static_cast<int32_t>(high * 65536u + low);
    animal.dietGenes = RandomUpTo(7);
    ClassifyDiet(animal);
    animal.direction = RandomUpTo(3);
    animal.touched = 0;
    animal.ate = 0;
    animal.energySpent = 0;
    animal.energyGained = 0;
    animal.lastCost = 1;
    animal.netId = -1;
    animal.generation = -1;
    animal.mateId = -1;
}

// The child's diet class and kind still reflect its earlier random genes until ClassifyDiet runs.
void CopyBody(Animal& child, const Animal& parent)
{
    child.storeFactor = parent.storeFactor;
    child.birthEnergy = parent.birthEnergy;
    child.maxSize = parent.maxSize;
    child.visionRange = parent.visionRange;
    child.speciesBits = parent.speciesBits;
    child.dietGenes = parent.dietGenes;
}

void CrossBody(Animal& child, const Animal& a, const Animal& b)
{
    child.storeFactor = (RandomUpTo(1) == 0 ? a : b).storeFactor;
    child.birthEnergy = (RandomUpTo(1) == 0 ? a : b).birthEnergy;
    child.maxSize = (RandomUpTo(1) == 0 ? a : b).maxSize;
    child.visionRange = (RandomUpTo(1) == 0 ? a : b).visionRange;
    child.speciesBits = (RandomUpTo(1) == 0 ? a : b).speciesBits;
    child.dietGenes = (RandomUpTo(1) == 0 ? a : b).dietGenes;
}

void MutateBody(Animal& animal, float rate)
{
    // A rate of 0.25 passes for draws below 250000 out of a million; 0 never passes.
    if (static_cast<float>(RandomUpTo(999999)) < rate * 1000000.0f) {
        switch (RandomUpTo(4)) {
        case 0:
            animal.dietGenes = (animal.dietGenes ^ (1 << RandomUpTo(2))) & 7;
            break;
        case 1:
            // At either limit the draw is spent and the gene stays put.
            if (RandomUpTo(1) == 0) {
                if (animal.visionRange < kMaxVisionRange)
                    animal.visionRange += 1;
            } else if (animal.visionRange > 0) {
                animal.visionRange -= 1;
            }
            break;
        case 2:
            if (RandomUpTo(1) == 0) {
                if (animal.maxSize < kMaxAnimalSize)
                    animal.maxSize += 1;
            } else if (animal.maxSize > 1) {
                // Staying at 1 or above keeps GrowthInput's division by maxSize valid.
                animal.maxSize -= 1;
            }
            break;
        case 3:
            // No floor here; EnergyInput handles a capacity of zero or less.
            animal.storeFactor = Drift(animal.storeFactor);
            break;
        case 4:
            animal.birthEnergy = Drift(animal.birthEnergy);
            // A newborn's energy is its parent's birthEnergy, so it must not go negative.
            if (animal.birthEnergy < 0)
                animal.birthEnergy = 0;
            break;
        default:
            ErrorFatal("Bad Switch in MutateBody,Animals");
        }
    }
    if (RandomUpTo(100) < 1)
        animal.speciesBits = static_cast<int32_t>(static_cast<uint32_t>(animal.speciesBits) ^
                                                  (1u << RandomUpTo(31)));
}

bool SpeciesCompatible(const Animal& a, const Animal& b, bool speciation)
{
    return !speciation ||
           SpeciesBitsLinked(static_cast<uint32_t>(a.speciesBits), static_cast<uint32_t>(b.speciesBits));
}
