// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "installer/CopyFiles.h"
#include "installer/Destinations.h"
#include "installer/Package.h"
#include "installer/PackageFile.h"
#include "installer/PackageLayout.h"
#include "installer/UserFolders.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace installer {

// The installer's state for one run: what was read from the package, the folders it installs
// into, and the user's "Yes to all".
class CInstaller
{
public:
    explicit CInstaller(UserFolders folders, std::string currentDirectory = "/");

    // Opens the installer's own file and reads its package. Fails with "Cannot open file" when
    // the file cannot be opened, or with the reason a damaged package is refused; nothing of
    // the package is kept then.
    base::Status load(const std::string& ownPath, std::uint64_t packageOffset = PACKAGE_OFFSET);

    const PackageHeader& header() const { return m_package.header; }
    const std::vector<PackageEntry>& entries() const { return m_package.entries; }
    const std::string& licenseText() const { return m_package.licenseText; }
    bool showLicense() const { return m_package.header.showLicense != 0; }
    bool yesToAll() const { return m_yesToAll; }

    const std::string& applicationFolder() const { return m_places.applicationFolder; }
    // The folder the user typed or picked; "~" and relative paths are made absolute.
    void setApplicationFolder(const std::string& folder);
    const InstallPlaces& places() const { return m_places; }

    // The program record's path: always in the application folder, whatever its destination.
    std::string programPath() const;

    // Copies every file, then closes the package file.
    CopyOutcome copyFiles(CopyHost& host);
    // The menu entry, and the autostart entry when the package asks for one.
    void createShortcuts(const std::function<void(const std::string&)>& report) const;

private:
    UserFolders m_folders;
    std::string m_currentDirectory;
    Package m_package;
    std::unique_ptr<PackageFile> m_file;
    InstallPlaces m_places;
    bool m_yesToAll = false;
};

} // namespace installer
