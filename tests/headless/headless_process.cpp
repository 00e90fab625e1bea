/*
 * Starts programs through the shell and hands back their exit status and whole output; the
 * wrappers for the single programs just put a path in front and go through RunCommand. The shell
 * splits and expands the arguments, so callers quote what needs it. The text helpers cut up
 * captured output and files read back.
 */
#include "headless_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

ProcessResult RunCommand(const std::string& command)
{
    const std::string line = command + " 2>&1";
    std::FILE* pipe = popen(line.c_str(), "r");
    ProcessResult run{-1, {}};
    // The caller sees status -1 and no output, as for a process that did not exit normally.
    if (pipe == nullptr)
        return run;
    char chunk[4096];
    size_t got = 0;
    // Reads to the end before pclose, since a program writing to a closed pipe would be killed by
    // SIGPIPE.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProcessResult RunHeadless(const std::string& arguments)
{
    return RunCommand(std::string(ZOE_HEADLESS) + " " + arguments);
}

ProcessResult RunSweep(const std::string& arguments)
{
    return RunCommand(std::string(ZOE_SWEEP) + " " + arguments);
}

ProcessResult RunPlot(const std::string& arguments)
{
    return RunCommand(std::string(ZOE_PLOT) + " " + arguments);
}

std::string SmallWorldSettings()
{
    return "--set WorldSizeX=500 --set WorldSizeY=500 --set NumEnergySources=3 "
           "--set StartNumPlants=300 --set PlantHeadStart=200 --set StartNumAnimals=60 "
           "--set StartNumCorpses=50 --set StartNumBlocks=10";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string LastLine(const std::string& output)
{
    std::string text = output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // With a single line nothing is found, and npos + 1 wraps to 0, which gives the whole text.
    return text.substr(text.find_last_of('\n') + 1);
}
