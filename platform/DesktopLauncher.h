// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Launcher.h"

#include <QString>

#include <functional>

namespace platform {

// Starts programs directly and opens documents and folders through xdg-open, so that the
// desktop's associations (mimeapps.list) decide the application. Whether xdg-open found an
// application is known only when it ends; a failure then reaches the failure report.
class DesktopLauncher final : public Launcher
{
public:
    // Told, from the event loop, which document or folder could not be opened and why.
    using FailureReport = std::function<void(const std::string& path, const std::string& reason)>;
    void setFailureReport(FailureReport report) { m_report = std::move(report); }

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

private:
    LaunchOutcome xdgOpen(const std::string& path, const std::string& workingDirectory);

    FailureReport m_report;
};

} // namespace platform
