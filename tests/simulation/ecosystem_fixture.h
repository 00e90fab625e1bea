#pragma once
#include "animals.h"
#include "errorlog.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"
#include "temp_dir.h"
#include "world_check.h"
#include "world_harness.h"

#include <gtest/gtest.h>

#include <string>

// A test on a world of its own, in a fresh working folder (the error log goes
// there). The world is freed afterwards.
struct EcosystemTest : TempDirTest {
    bool started = false;

    void SetUp() override
    {
        TempDirTest::SetUp();
        ErrorLogOpen(); // in this test's folder
    }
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
    // An animal record of the diet and size with plain genes, facing +x.
    static Animal MakeAnimal(int32_t diet, int32_t size = 1)
    {
        Animal a{};
        a.parentId = a.mateParentId = a.netId = a.GEid = a.mateId = -1;
        a.dietClass = diet;
        a.kind = diet == kHerbivore ? kKindHerbivore
                                    : (diet == kOmnivore ? kKindOmnivore : kKindCarnivore);
        a.size = size;
        a.maxSize = 6;
        a.storeFactor = 2000;
        a.birthEnergy = 3000;
        a.energy = 1000;
        a.lastCost = 1;
        a.direction = 3;
        return a;
    }
    // Lists the animal at (x, y) with a random net; its AnimalList id.
    static int32_t Place(Animal a, int32_t x, int32_t y)
    {
        const int32_t id = static_cast<int32_t>(AnimalList().insertCursor);
        a.netId = NET_NewRnd();
        EXPECT_EQ(AddAnimal(a, x, y, 0), 1) << "at " << x << "," << y;
        return id;
    }
    // Lists a weed of stage 1..3 (all of size class 1) at (x, y); its PlantList id.
    static int32_t PutWeed(int32_t stage, int32_t x, int32_t y)
    {
        Plant weed{};
        InitPlant(weed, kWeed);
        weed.size = stage;
        const int32_t id = static_cast<int32_t>(PlantList().insertCursor);
        EXPECT_EQ(AddPlant(weed, x, y, 0), 1) << "at " << x << "," << y;
        return id;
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
