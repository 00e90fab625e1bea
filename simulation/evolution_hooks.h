#pragma once
#include "evolution_record.h"

// The started evolution record the simulation reports its animals' lives to,
// nullptr while none listens: each report point is one predictable branch.
extern EvolutionRecord* gEvolutionRecord;
