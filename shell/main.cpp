// Zoetropica: the artificial-life laboratory's main program.
#include "application.h"
#include "life_world_view.h"
#include "world_module.h"
#include "world_view.h"

int main()
{
    UseWorldModule();
    // Every world the program builds is shown by the life view.
    SetWorldViewFactory(MakeLifeWorldView);
    return ZoetropicaMain();
}
