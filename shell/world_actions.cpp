/*
 * Holds the shell's one table of world operations, created on first use.
 */
#include "world_actions.h"

WorldActions& ShellWorld()
{
    static WorldActions actions;
    return actions;
}
