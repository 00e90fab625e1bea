#pragma once
// Fill the shell's action tables with the World module's operations and with
// the life view, which the program makes for its main window and keeps to
// the end. Only the main program links this (it needs the World module and
// the life view themselves).
void UseWorldModule();
void UseLifeView();
