// Zoetropica: the artificial-life laboratory's main program.
#define SDL_MAIN_HANDLED
#include "application.h"
#include "world_module.h"

int main()
{
    UseWorldModule();
    return ZoetropicaMain();
}
