#pragma once
#include <cstdint>

// The simulation's one source of randomness: a linear congruential generator
// (state = state * 214013 + 2531011 mod 2^32, each draw bits 16..30 of the new
// state). Every random choice of the world draws from it, so the same seed and
// inputs repeat a run exactly. The view's particles and wind draw from it too
// (ViewRandomDraw), unless the view was given a generator of its own.

// A uniform integer in 0 .. |n| inclusive. Bounds above 32767 take two draws.
int32_t RandomUpTo(int32_t n);

// One raw draw, 0 .. 32767.
int32_t RandomDraw();

// Seeds the generator from the clock the first time it is called in a run
// (and only if no seed was set explicitly); later calls do nothing.
void SeedRandomOnce();

// Sets the generator's state: tests, the headless runner and the data tools
// use this for reproducible runs. Later SeedRandomOnce calls do nothing.
void SetRandomSeed(uint32_t seed);

// The current state, so a caller can save and restore the sequence.
uint32_t RandomState();

// One raw draw, 0 .. 32767, for the view's particles and wind: from the
// simulation's generator, as the program has always shared it (so a watched
// run draws differently from an unwatched one), or, after
// SeparateViewRandom, from a generator of the view's own of the same kind.
int32_t ViewRandomDraw();
// From now on the view draws from its own generator, started at `seed`, and
// takes nothing from the simulation's: a replayed run then goes exactly as
// it went without a window.
void SeparateViewRandom(uint32_t seed);
