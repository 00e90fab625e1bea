#pragma once
// Fills the shell's action table with the World module's operations. Only
// the main program links this (it needs the World module itself).
void UseWorldModule();
