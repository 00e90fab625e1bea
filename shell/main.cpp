// Zoetropica: the artificial-life laboratory's main program.
#include "application.h"
#include "build_info.h"
#include "program_modules.h"
#include "replay.h"

#include <cstdio>
#include <optional>
#include <string>

// Sets the program up in a fixed order: arguments, modules, an optional replay, then the main
// loop, whose result is the exit status. A refused command line or an unusable replay ends with
// status 2 and a line on stderr before ZoetropicaMain is entered.
int main(int argc, char** argv)
{
    bool version = false;
    std::optional<ReplayOptions> replayOptions;
    const std::string problem = ParseProgramArgs(argc, argv, version, replayOptions);
    if (!problem.empty()) {
        std::fprintf(stderr, "Zoetropica: %s\n", problem.c_str());
        return 2;
    }
    // Answered before any module is installed, so asking for the version starts nothing.
    if (version) {
        std::fputs(VersionText("Zoetropica").c_str(), stdout);
        return 0;
    }
    UseWorldModule();
    // Every world the program builds is shown by the life view.
    UseLifeView();
    if (replayOptions) {
        ReplayStart start;
        const std::string unusable = PrepareReplay(*replayOptions, start);
        if (!unusable.empty()) {
            std::fprintf(stderr, "Zoetropica: cannot replay %s: %s\n", replayOptions->runDir.c_str(),
                         unusable.c_str());
            return 2;
        }
        UseReplay(std::move(start));
    }
    return ZoetropicaMain();
}
