#pragma once
#include <string>
#include <vector>

// The experiment programs as scripts use them: real processes started
// through the shell, their output captured.

struct ProcessResult {
    int status;         // exit status, -1 when the process did not exit
    std::string output; // standard output and error together
};

// Runs a shell command line, output and error captured together.
ProcessResult RunCommand(const std::string& command);
// The installed programs with these arguments.
ProcessResult RunHeadless(const std::string& arguments);
ProcessResult RunSweep(const std::string& arguments);
ProcessResult RunPlot(const std::string& arguments);

// --set options for a world small enough that thousands of rounds take a
// blink: 500 x 500 units, 3 energy sources, 300 plants, 60 animals.
std::string SmallWorldSettings();

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The last line of a program's output.
std::string LastLine(const std::string& output);
