// SPDX-License-Identifier: MIT
#include "environments/Launch.h"

#include "base/PathParts.h"
#include "environments/EnvironmentStore.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace environments {
namespace {

bool isExecutableFile(const std::string& path)
{
    std::error_code ec;
    // The error_code overload makes a path that cannot be inspected count as not a regular file
    // instead of throwing; a folder also fails here and is opened as a document.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

base::Status checkApplication(const Application& application)
{
    // The empty path is tested first, since an empty path also has no folder part and would
    // otherwise get the "Invalid path" message.
    if (application.path.empty())
        return base::Status::error(kNoPathMessage);
    if (!base::hasFolderPart(application.path))
        return base::Status::error(kInvalidPathMessage);
    return EnvironmentStore::checkWidths(application);
}

platform::LaunchOutcome startApplication(platform::Launcher& launcher,
                                         const Application& application)
{
    const std::string& path = application.path;
    std::error_code ec;
    // An error while checking, such as a denied folder, is treated the same as a missing file.
    if (!std::filesystem::exists(path, ec))
        return platform::LaunchOutcome::failed("it does not exist");
    // The folder is computed once and used as the working folder for both a program and a
    // document.
    const std::string folder = base::folderPart(path);
    if (isExecutableFile(path)) {
        std::vector<std::string> arguments;
        // The whole command line is one argument, spaces and quotes included.
        if (!application.commandLine.empty())
            arguments.push_back(application.commandLine);
        return launcher.startProgram(path, arguments, folder);
    }
    return launcher.openDocument(path, folder);
}

void launchApplications(platform::Launcher& launcher, const std::vector<Application>& applications,
                        const LaunchFailureHandler& onFailure)
{
    for (const Application& application : applications) {
        const platform::LaunchOutcome outcome = startApplication(launcher, application);
        // With an empty onFailure, a failed start is skipped silently and the loop goes on.
        if (!outcome.started && onFailure)
            onFailure(application, outcome);
    }
}

std::string launchFailureMessage(const std::string& path, const std::string& reason)
{
    // For a path /opt/tool and the reason "it does not exist" this gives "Cannot start /opt/tool:
    // it does not exist."; the reason is passed without a final period.
    return "Cannot start " + path + ": " + reason + ".";
}

} // namespace environments
