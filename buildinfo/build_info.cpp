/*
 * Joins the compiled-in version and the commit into the --version line.
 */
#include "build_info.h"

const char* BuildVersion()
{
    return ZOE_VERSION;
}

std::string VersionText(const char* program)
{
    return std::string(program) + " " + BuildVersion() + " (commit " + BuildCommit() + ")\n";
}
