// SPDX-License-Identifier: MIT
#include "tests/support/LaunchRecord.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace testsupport {

// Looks for the script under SCRIVLET_SOURCE_DIR, or relative to the current directory when that
// variable is unset.
std::string recordLaunchScript()
{
    const char* source = std::getenv("SCRIVLET_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/support/record-launch.sh";
}

// "cwd=" sets the working directory, each "arg=" appends an argument, and "end" closes a run.
// Other lines are ignored, a run without "end" is left out, and an unreadable file gives an empty
// list.
std::vector<RecordedLaunch> readLaunches(const std::string& file)
{
    std::vector<RecordedLaunch> launches;
    std::ifstream in(file);
    RecordedLaunch current;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cwd=", 0) == 0) {
            current.workingDirectory = line.substr(4);
        } else if (line.rfind("arg=", 0) == 0) {
            current.arguments.push_back(line.substr(4));
        } else if (line == "end") {
            launches.push_back(current);
            current = {};
        }
    }
    return launches;
}

// Rereads the whole file every 20 ms until it holds count runs or the deadline passes, then
// returns the last read, which may hold fewer.
std::vector<RecordedLaunch> waitForLaunches(const std::string& file, std::size_t count,
                                            std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<RecordedLaunch> launches = readLaunches(file);
    while (launches.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        launches = readLaunches(file);
    }
    return launches;
}

} // namespace testsupport
