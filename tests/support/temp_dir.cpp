/*
 * Gives a test its own working folder under the system's temporary directory, and reads and writes
 * whole files as raw bytes. SetUp remembers the previous working directory, and TearDown returns
 * there before it deletes the folder.
 */
#include "temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

void TempDirTest::SetUp()
{
    previous_ = std::filesystem::current_path();
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and a random number keep parallel or repeated runs of one test apart.
    const std::string name = std::string("zoe-") + info->test_suite_name() + "-" + info->name() +
                             "-" + std::to_string(getpid()) + "-" + std::to_string(rd());
    std::string safe;
    // Parameterized tests have '/' in their names, which would otherwise make nested folders.
    for (char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    dir_ = std::filesystem::temp_directory_path() / safe;
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

void TempDirTest::TearDown()
{
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
