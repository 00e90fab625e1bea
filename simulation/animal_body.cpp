#include "animal_body.h"

#include "animal_genes.h"
#include "animal_state.h"
#include "errorlog.h"
#include "geometry.h"
#include "numeric.h"
#include "census.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Channels of one eye, in input order.
enum : int32_t { kFood = 0, kObstacle = 1, kMate = 2, kDanger = 3 };

// What the animal makes of the element `seen` (a GEid or the world's edge),
// given the intensity: from the element's look alone, one load.
void Classify(const Animal& self, int32_t seen, int32_t intensity, int8_t channels[4])
{
    const auto set = [&](int32_t channel) { channels[channel] = static_cast<int8_t>(intensity); };
    if (seen == kWorldEdge) {
        set(kObstacle);
        return;
    }
    const ElementLook look = LookOf(seen);
    const auto compatible = [&] {
        return !SpeciationOn() ||
               SpeciesBitsLinked(static_cast<uint32_t>(self.speciesBits), look.speciesBits);
    };
    // A predator is in the way, and a danger when it is at least as large.
    const auto predator = [&] {
        set(kObstacle);
        if (look.ownerSize >= self.size)
            set(kDanger);
    };
    const bool herbivore = self.dietClass == kHerbivore;
    const bool carnivore = self.dietClass == kCarnivore;
    switch (look.category) {
    case kOwnerObstacle:
        set(kObstacle);
        return;
    case kOwnerPlant:
        if (carnivore)
            set(kObstacle);
        else if (gAnimals.params.AllPlantsEdible == 1 || look.ownerSize <= self.size)
            set(kFood);
        else
            set(kObstacle);
        return;
    case kOwnerHerbivore:
        if (herbivore)
            set(compatible() ? kMate : kObstacle);
        else
            set(look.ownerSize <= self.size ? kFood : kObstacle);
        return;
    case kOwnerOmnivore:
        if (carnivore)
            set(look.ownerSize <= self.size ? kFood : kObstacle);
        else if (!herbivore)
            set(compatible() ? kMate : kObstacle);
        else
            predator();
        return;
    case kOwnerCarnivore:
        if (carnivore)
            set(compatible() ? kMate : kObstacle);
        else
            predator();
        return;
    case kOwnerCorpse:
        set(herbivore ? kObstacle : kFood);
        return;
    default:
        ErrorFatal("Animal: bad switch value");
    }
}

// Looks from (x, y) by (DX, DY) for at most visionRange steps; the first
// element met sets one or two channels, nearer things with larger values.
// `unit` is 127 / visionRange. Keeps what it met as eye `eye` of `last`.
template <int32_t DX, int32_t DY>
void Ray(const Animal& self, int32_t x, int32_t y, int32_t unit, int8_t channels[4],
         LastSeen& last, int32_t eye)
{
    channels[0] = channels[1] = channels[2] = channels[3] = 0;
    last.geid[eye] = kNoElement;
    const int32_t range = self.visionRange;
    if (range <= 0)
        return;
    int32_t s = 0;
    const int32_t seen = ElementAlongRayToward<DX, DY>(x, y, range, s);
    if (seen == kNoElement)
        return;
    last.geid[eye] = seen;
    last.x[eye] = x + (s + 1) * DX;
    last.y[eye] = y + (s + 1) * DY;
    Classify(self, seen, (range - s) * unit, channels);
}

// The eyes look diagonally outward from the two front corners and straight
// ahead from the middle of the front edge: left, right, centre, into inputs
// 10-13, 14-17 and 18-21.
void Eyes(const Animal& a, int8_t in[kNetInputs], LastSeen& last)
{
    // The element's size follows from the animal's size class (square, one
    // unit wider than the class).
    const int32_t w = AnimalSizeClass(a) + 1;
    const int32_t h = w;
    const int32_t X = a.x;
    const int32_t Y = a.y;
    const int32_t unit = a.visionRange > 0 ? 127 / a.visionRange : 0;
    switch (a.direction) {
    case 0:
        Ray<-1, -1>(a, X, Y - 1, unit, &in[10], last, 0);
        Ray<+1, -1>(a, X + w, Y - 1, unit, &in[14], last, 1);
        Ray<0, -1>(a, X + w / 2, Y - 1, unit, &in[18], last, 2);
        return;
    case 1:
        Ray<+1, +1>(a, X + w, Y + h + 1, unit, &in[10], last, 0);
        Ray<-1, +1>(a, X, Y + h + 1, unit, &in[14], last, 1);
        Ray<0, +1>(a, X + w / 2, Y + h + 1, unit, &in[18], last, 2);
        return;
    case 2:
        Ray<-1, +1>(a, X - 1, Y + h, unit, &in[10], last, 0);
        Ray<-1, -1>(a, X - 1, Y, unit, &in[14], last, 1);
        Ray<-1, 0>(a, X - 1, Y + h / 2, unit, &in[18], last, 2);
        return;
    case 3:
        Ray<+1, -1>(a, X + w + 1, Y, unit, &in[10], last, 0);
        Ray<+1, +1>(a, X + w + 1, Y + h, unit, &in[14], last, 1);
        Ray<+1, 0>(a, X + w + 1, Y + h / 2, unit, &in[18], last, 2);
        return;
    default:
        ErrorFatal("Animals: What the hell are we doing here?");
    }
}

int8_t EnergyInput(const Animal& a)
{
    // size^2 * storeFactor in double precision, as the described pow; exact
    // as a product of integers this small.
    const double size = static_cast<double>(a.size);
    const int32_t capacity = TruncToInt32(size * size * a.storeFactor);
    // A store factor that drifted to 0 or below leaves no room for energy:
    // whatever the animal holds fills it.
    if (capacity <= 0)
        return 127;
    // The integer quotient through a double division, which takes half the
    // time: for 32-bit operands it rounds too little to cross an integer.
    const double ratio =
        static_cast<double>(WrapMul(a.energy, 254)) / static_cast<double>(capacity);
    return static_cast<int8_t>(static_cast<int32_t>(ratio) - 127);
}

// (size - 1) * 254 / maxSize - 127, from a table for the sizes an animal has
// (1 <= size <= maxSize <= 6).
int8_t GrowthInput(const Animal& a)
{
    static constexpr auto kTable = [] {
        std::array<std::array<int8_t, kMaxAnimalSize + 1>, kMaxAnimalSize + 1> table{};
        for (int32_t maxSize = 1; maxSize <= kMaxAnimalSize; ++maxSize)
            for (int32_t size = 1; size <= maxSize; ++size)
                table[maxSize][size] = static_cast<int8_t>((size - 1) * 254 / maxSize - 127);
        return table;
    }();
    if (a.size >= 1 && a.size <= a.maxSize && a.maxSize <= kMaxAnimalSize)
        return kTable[a.maxSize][a.size];
    return static_cast<int8_t>((a.size - 1) * 254 / a.maxSize - 127);
}

} // namespace

void FillNetInputs(const Animal& a, int8_t in[kNetInputs], LastSeen* seen)
{
    // 127 on the input of the facing, without a guess at the facing.
    in[0] = static_cast<int8_t>(-static_cast<int32_t>(a.direction == 2) & 127);
    in[1] = static_cast<int8_t>(-static_cast<int32_t>(a.direction == 3) & 127);
    in[2] = static_cast<int8_t>(-static_cast<int32_t>(a.direction == 0) & 127);
    in[3] = static_cast<int8_t>(-static_cast<int32_t>(a.direction == 1) & 127);
    in[4] = static_cast<int8_t>(a.vx);
    in[5] = static_cast<int8_t>(a.vy);
    in[6] = EnergyInput(a);
    in[7] = a.touched == 0 ? 0 : (a.ate == 1 ? 127 : -127);
    in[8] = static_cast<int8_t>(WrapMul(a.age, 254) / 10000 - 127);
    in[9] = GrowthInput(a);
    LastSeen unkept;
    Eyes(a, in, seen != nullptr ? *seen : unkept);
}

namespace {

// Accelerate when `pushes`, else nothing, worked out without a branch on it:
// whether a net pushes, and which way it turns, follows no pattern a
// processor could guess from one animal to the next.
void PushIf(Animal& a, int32_t output, bool pushes)
{
    const int32_t push = output / 4;
    const int32_t limit = 16 * a.size;
    // Along the facing; an unknown facing changes no velocity.
    static constexpr int32_t kAlongX[5] = {0, 0, -1, 1, 0};
    static constexpr int32_t kAlongY[5] = {-1, 1, 0, 0, 0};
    const int32_t facing = a.direction >= 0 && a.direction <= 3 ? a.direction : 4;
    const int32_t vy = std::clamp(a.vy + kAlongY[facing] * push, -limit, limit);
    const int32_t vx = std::clamp(a.vx + kAlongX[facing] * push, -limit, limit);
    const int32_t cost = std::abs(push) * a.size;
    const bool affords = a.energy > cost;
    const int32_t energy = affords ? a.energy - cost : 0;
    const int32_t spent = WrapAdd(a.energySpent, affords ? cost : a.energy);
    a.vx = pushes ? vx : a.vx;
    a.vy = pushes ? vy : a.vy;
    a.energy = pushes ? energy : a.energy;
    a.energySpent = pushes ? spent : a.energySpent;
}

// The facing after turning: turn 0 keeps it, 1 is code 3, 2 is code 2.
void TurnBy(Animal& a, int32_t turn)
{
    static constexpr int32_t kAfter[3][4] = {{0, 1, 2, 3}, {3, 2, 0, 1}, {2, 3, 1, 0}};
    if (a.direction >= 0 && a.direction <= 3)
        a.direction = kAfter[turn][a.direction];
}

} // namespace

void Think(Animal& a, LastSeen* seen)
{
    if (a.netId == -1)
        ErrorFatal("Animals: Trying to think with no brain");
    // Straight into the net: a copy read whole after the byte-wise writes
    // would wait for them to reach the cache.
    int8_t unused[kNetInputs];
    int8_t* inputs = NET_Inputs(a.netId);
    FillNetInputs(a, inputs != nullptr ? inputs : unused, seen);
    NET_Think(a.netId);
    int8_t outputs[kNetOutputs] = {0, 0};
    NET_GetOutputs(a.netId, outputs);
    PushIf(a, outputs[0], outputs[0] > 15 || outputs[0] < -15);
    TurnBy(a, outputs[1] > 15 ? 1 : (outputs[1] < -15 ? 2 : 0));
}

void Accelerate(Animal& a, int32_t output)
{
    PushIf(a, output, true);
}

void Turn(Animal& a, int32_t code)
{
    TurnBy(a, code == 3 ? 1 : (code == 2 ? 2 : 0));
}

int32_t MoveAnimal(Animal& a, int32_t& hit)
{
    // Friction: one step toward rest on each axis.
    a.vx += a.vx > 0 ? -1 : (a.vx < 0 ? 1 : 0);
    a.vy += a.vy > 0 ? -1 : (a.vy < 0 ? 1 : 0);
    if (a.vx == 0 && a.vy == 0)
        return 0;
    const int32_t tx = a.fx + a.vx;
    const int32_t carryX = tx / 100;
    const int32_t ty = a.fy + a.vy;
    const int32_t carryY = ty / 100;
    const int32_t nx = a.x + carryX;
    const int32_t nfx = tx - 100 * carryX;
    const int32_t ny = a.y + carryY;
    const int32_t nfy = ty - 100 * carryY;
    if (MoveElement(a.GEid, nx, nfx, ny, nfy, a.direction, hit) == 0)
        return 1;
    a.x = nx;
    a.fx = nfx;
    a.y = ny;
    a.fy = nfy;
    return 0;
}
