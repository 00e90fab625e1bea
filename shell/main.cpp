// Zoetropica: the artificial-life laboratory's main program.
#include "application.h"
#include "build_info.h"
#include "program_modules.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(VersionText("Zoetropica").c_str(), stdout);
        return 0;
    }
    UseWorldModule();
    // Every world the program builds is shown by the life view.
    UseLifeView();
    return ZoetropicaMain();
}
