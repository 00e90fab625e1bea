#pragma once
#include <string>

// What every program says of itself with --version: the version of the
// source and the commit it was built from, both fixed at build time.

// "1.0.0", the project's version.
const char* BuildVersion();
// The source commit's 40 hex digits, followed by "-dirty" when tracked files
// differed from it; "unknown" for a build outside a git work tree.
const char* BuildCommit();

// "PROGRAM VERSION (commit COMMIT)\n", the --version text.
std::string VersionText(const char* program);
