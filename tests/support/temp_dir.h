#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A test that works in a fresh, empty folder of its own as working directory
// (the programs write ErrorLog.txt and their data there). The folder is
// removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Whole contents of a file as bytes (empty if it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
