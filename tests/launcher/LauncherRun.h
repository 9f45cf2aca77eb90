#pragma once

#include <string>
#include <vector>

namespace tw::test
{
struct ProcessResult
{
    int exitStatus = -1;
    std::string out;
    std::string err;
};

struct ProcessOptions
{
    std::string program;
    std::vector<std::string> argv; // argv[0] included
    std::vector<std::string> env;
    std::string workingFolder;
    bool closeStdin = false;
    bool joinOutput = false; // stderr into the stdout pipe, as the processor reads it
};

/** Runs a program to completion and collects what it writes. */
ProcessResult runProcess (const ProcessOptions& options);

/** A fresh, canonical temporary folder, removed with its content on destruction. */
class TempFolder
{
public:
    explicit TempFolder (const std::string& nameStem);
    ~TempFolder();
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const std::string& path() const { return root; }

private:
    std::string root;
};

void writeFile (const std::string& path, const std::string& content, bool executable = false);
std::string readFile (const std::string& path);
} // namespace tw::test
