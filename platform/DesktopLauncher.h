// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Launcher.h"

#include <QString>

namespace platform {

// Starts programs directly and opens documents and folders through xdg-open, so that the
// desktop's associations (mimeapps.list) decide the application.
class DesktopLauncher final : public Launcher
{
public:
    LaunchOutcome startProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingDirectory) override;
    LaunchOutcome openDocument(const std::string& path,
                               const std::string& workingDirectory) override;
    LaunchOutcome openInTextEditor(const std::string& path,
                                   const std::string& workingDirectory) override;
    LaunchOutcome openFolder(const std::string& folder) override;

    // The desktop entry id of the application associated with plain text; empty when none.
    static QString textEditorEntryId();
};

} // namespace platform
