// SPDX-License-Identifier: MIT
#include "tests/support/StandInHandlers.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

StandInHandlers::StandInHandlers(std::string configHome, std::string dataHome)
    : m_configHome(std::move(configHome)), m_dataHome(std::move(dataHome))
{
    // Creates both trees and their parents up front, so add can write its files without checking.
    std::filesystem::create_directories(m_configHome);
    std::filesystem::create_directories(m_dataHome + "/applications");
}

void StandInHandlers::add(const std::string& id, const std::string& execLine,
                          const std::vector<std::string>& mimeTypes)
{
    // An existing entry with the same id is overwritten.
    std::ofstream entry(m_dataHome + "/applications/" + id + ".desktop");
    entry << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << execLine
          << "\nMimeType=";
    for (const std::string& type : mimeTypes) {
        entry << type << ';';
        // Defaults accumulate over calls. Adding the same id and type again appends a second
        // identical pair.
        m_defaults.emplace_back(type, id + ".desktop");
    }
    entry << "\n";
    // Rewrites the whole list from every default so far, because writeDefaults truncates the file
    // each time.
    writeDefaults();
}

void StandInHandlers::writeDefaults() const
{
    std::ofstream list(m_configHome + "/mimeapps.list", std::ios::trunc);
    list << "[Default Applications]\n";
    for (const auto& [type, entry] : m_defaults)
        list << type << '=' << entry << '\n';
}

} // namespace testsupport
