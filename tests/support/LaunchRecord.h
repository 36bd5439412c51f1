// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// One run of tests/support/record-launch.sh: where it ran and what it was given.
struct RecordedLaunch
{
    std::string workingDirectory;
    std::vector<std::string> arguments;
    bool operator==(const RecordedLaunch&) const = default;
};

// The path of the recording script in the source tree.
std::string recordLaunchScript();

// Reads the runs recorded in file so far.
std::vector<RecordedLaunch> readLaunches(const std::string& file);

// Waits until file holds at least count runs, or the timeout passes; returns what it holds.
std::vector<RecordedLaunch>
waitForLaunches(const std::string& file, std::size_t count,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace testsupport
