// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Registers stand-in applications with the desktop of a test: a desktop entry in
// dataHome/applications and, for each of its types, a default in configHome/mimeapps.list,
// as xdg-mime and xdg-open read them.
class StandInHandlers
{
public:
    StandInHandlers(std::string configHome, std::string dataHome);

    // Adds "<id>.desktop" whose Exec line is execLine, made the default for the mime types.
    void add(const std::string& id, const std::string& execLine,
             const std::vector<std::string>& mimeTypes);

private:
    void writeDefaults() const;

    std::string m_configHome;
    std::string m_dataHome;
    std::vector<std::pair<std::string, std::string>> m_defaults; // mime type, entry
};

} // namespace testsupport
