/*
 * Steps one of two 32-bit states per draw; view draws use the shared state until
 * SeparateViewRandom switches them to their own.
 */
#include "random.h"

#include <cstdlib>
#include <ctime>

namespace {
uint32_t state = 1;
bool seeded = false;
uint32_t viewState = 0;
bool viewSeparate = false;

int32_t Draw(uint32_t& generator)
{
    generator = generator * 214013u + 2531011u;
    // From state 1: 214013 + 2531011 = 2745024, whose bits 16 to 30 give 41.
    return static_cast<int32_t>((generator >> 16) & 0x7fffu);
}
} // namespace

int32_t RandomDraw()
{
    return Draw(state);
}

int32_t RandomUpTo(int32_t n)
{
    int64_t r = RandomDraw();
    if (n > 32767)
        r = r * 32768 + RandomDraw();
    // Widened before llabs, so INT32_MIN does not overflow; n = 5 gives bound 6.
    const int64_t bound = std::llabs(static_cast<long long>(n)) + 1;
    return static_cast<int32_t>(r % bound);
}

void SeedRandomOnce()
{
    if (seeded)
        return;
    seeded = true;
    state = static_cast<uint32_t>(std::time(nullptr));
}

void SetRandomSeed(uint32_t seed)
{
    seeded = true;
    state = seed;
}

uint32_t RandomState()
{
    return state;
}

int32_t ViewRandomDraw()
{
    return viewSeparate ? Draw(viewState) : Draw(state);
}

void SeparateViewRandom(uint32_t seed)
{
    viewSeparate = true;
    viewState = seed;
}
