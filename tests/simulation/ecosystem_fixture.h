#pragma once
#include "animals.h"
#include "geometry.h"
#include "temp_dir.h"
#include "world_check.h"
#include "world_harness.h"

#include <gtest/gtest.h>

#include <string>

// A test on a world of its own, in a fresh working folder (the error log goes
// there). The world is freed afterwards.
struct EcosystemTest : TempDirTest {
    bool started = false;

    void TearDown() override
    {
        if (started)
            FreeWorld();
        TempDirTest::TearDown();
    }
    void Start(int32_t width, int32_t height, int32_t energySources = 0,
               AnimalParams animalParams = DefaultAnimalParams())
    {
        StartEmptyWorld(width, height, energySources, animalParams);
        started = true;
    }
    void Build(const WorldParams& params, uint32_t seed)
    {
        BuildWorld(params, seed);
        started = true;
    }
    static AnimalParams DefaultAnimalParams()
    {
        WorldParams p{};
        SetCompiledInDefaults(p);
        return AnimalParamsFrom(p);
    }
    static void ExpectSound() { EXPECT_EQ(WorldConsistencyProblem(), ""); }
    static std::string Log() { return ReadFileBytes("ErrorLog.txt"); }
    static bool LogEndsWith(const std::string& message)
    {
        const std::string log = Log();
        return log.size() >= message.size() &&
               log.compare(log.size() - message.size(), message.size(), message) == 0;
    }
};

// The call ends the program with status 1 and `message` as the log's last entry.
#define EXPECT_FATAL(call, message)                                      \
    do {                                                                 \
        EXPECT_EXIT(call, ::testing::ExitedWithCode(1), "");             \
        EXPECT_TRUE(LogEndsWith(message)) << "log: " << Log();           \
    } while (0)
