// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace platform {

// Starts a helper whose exit status tells whether it did its work (xdg-open), without ever
// waiting for it: the status is looked at from the event loop once the helper has ended.
// The helper's standard error goes to a file of its own, so that it can outlive the program
// without writing into a closed pipe; its last line is the reason given on failure.
class WatchedStart
{
public:
    // Called on the event loop when the helper ends with a failure.
    using OnFailure = std::function<void(const std::string& reason)>;

    // False, with why, when the helper could not be started at all.
    static bool start(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory, OnFailure onFailure, std::string& why);

    // The reason for the user, from the helper's last line of error output and its status.
    static std::string failureReason(const std::string& errorOutput, int exitCode);
};

} // namespace platform
