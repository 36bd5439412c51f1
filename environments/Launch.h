// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"
#include "environments/Environment.h"
#include "platform/Launcher.h"

#include <functional>
#include <string>
#include <vector>

namespace environments {

// The checks of the "Application properties" dialog, in their order: an empty path, then a
// path with no folder part ("Invalid path"), then the column widths.
base::Status checkApplication(const Application& application);

// Starts one application: an executable file as a program, with its command line as one
// argument, anything else with the application associated with its type; either in the
// folder of its path.
platform::LaunchOutcome startApplication(platform::Launcher& launcher,
                                         const Application& application);

// Starts every application in order, without waiting for any. A failure is reported through
// onFailure and the next application is started all the same.
using LaunchFailureHandler =
    std::function<void(const Application&, const platform::LaunchOutcome&)>;
void launchApplications(platform::Launcher& launcher, const std::vector<Application>& applications,
                        const LaunchFailureHandler& onFailure);

// The message the user sees for an application that could not be started.
std::string launchFailureMessage(const std::string& path, const std::string& reason);

inline constexpr const char* kNoPathMessage = "Please type in application's path.";
inline constexpr const char* kInvalidPathMessage = "Invalid path";

} // namespace environments
