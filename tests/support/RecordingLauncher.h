// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

namespace testsupport {

// Records every start request instead of starting anything. Requests for paths listed in
// failing are answered with a failure.
class RecordingLauncher final : public platform::Launcher
{
public:
    // Records which of the four launcher methods made the request.
    enum class Kind
    {
        Program,
        Document,
        TextEditor,
        Folder
    };

    struct Request
    {
        Kind kind;
        std::string path; // program, document or folder
        std::vector<std::string> arguments;
        std::string workingDirectory;

        // A defaulted comparison, so a test can compare the recorded requests with the expected
        // ones field by field.
        bool operator==(const Request&) const = default;
    };

    // Holds every request in call order. A request is recorded before the failure check, so
    // refused ones appear here too.
    std::vector<Request> requests;
    // Paths are matched exactly. A listed path fails whichever method was asked to start it.
    std::vector<std::string> failing;

    platform::LaunchOutcome startProgram(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingDirectory) override
    {
        return record({Kind::Program, program, arguments, workingDirectory});
    }
    platform::LaunchOutcome openDocument(const std::string& path,
                                         const std::string& workingDirectory) override
    {
        return record({Kind::Document, path, {}, workingDirectory});
    }
    platform::LaunchOutcome openInTextEditor(const std::string& path,
                                             const std::string& workingDirectory) override
    {
        return record({Kind::TextEditor, path, {}, workingDirectory});
    }
    platform::LaunchOutcome openFolder(const std::string& folder) override
    {
        // A folder request has no arguments and no working directory, so both stay empty.
        return record({Kind::Folder, folder, {}, {}});
    }

private:
    platform::LaunchOutcome record(Request request)
    {
        requests.push_back(request);
        // Only the path is compared, so a program and a document with the same path are refused
        // alike.
        for (const std::string& path : failing) {
            if (path == request.path)
                return platform::LaunchOutcome::failed("refused by the test");
        }
        return platform::LaunchOutcome::ok();
    }
};

} // namespace testsupport
