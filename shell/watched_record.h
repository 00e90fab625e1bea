#pragma once
#include "evolution_record.h"

// The evolution record of the worlds the window shows, for the creature
// panel's descent of an animal (its lineage id, its parents', its children
// alive). It hears the simulation from the World's start to its shutdown,
// across new worlds, loads, session and extinction restarts and the pond's
// animals; its rows are not kept (the window writes no lineage files).

// After the World's init: the record starts hearing; called again once a
// world was put in place without reports (a replay's restored state), it
// takes in that world's animals as loaded.
void StartWatchedRecord();
// After the World's shutdown.
void FinishWatchedRecord();
// The record while started, else nullptr.
const EvolutionRecord* WatchedRecord();
