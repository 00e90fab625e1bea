/*
 * Holds one callback for world-building progress; reports go to it, or nowhere while none is set.
 */
#include "world_progress.h"

#include <utility>

namespace {
WorldBuildProgress progressCallback;
}

WorldBuildProgress SetWorldBuildProgress(WorldBuildProgress callback)
{
    // Returns the previous callback, so a caller can reinstate it.
    return std::exchange(progressCallback, std::move(callback));
}

void ReportWorldBuildProgress(const char* stage, int done, int total)
{
    if (progressCallback)
        progressCallback(stage, done, total);
}
