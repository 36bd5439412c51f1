// SPDX-License-Identifier: MIT
#include "installer/CInstaller.h"

#include "installer/DesktopEntry.h"
#include "installer/PackageReader.h"
#include "installer/StartMenu.h"

namespace installer {

CInstaller::CInstaller(UserFolders folders, std::string currentDirectory)
    : m_folders(std::move(folders)), m_currentDirectory(std::move(currentDirectory))
{
    // The data folder comes straight from the user's folders; the application folder is proposed
    // only by load.
    m_places.dataFolder = m_folders.dataHome;
}

base::Status CInstaller::load(const std::string& ownPath, std::uint64_t packageOffset)
{
    auto file = PackageFile::open(ownPath);
    if (!file)
        return base::Status::error("Cannot open file");
    // The package is read from the open file at packageOffset, within the installer's own file.
    auto package = readPackage(*file.value(), packageOffset);
    if (!package)
        return package.status();
    // Both are kept only after the file opened and the package was read, so a failed load leaves
    // the earlier state untouched.
    m_file = std::move(file).value();
    m_package = std::move(package).value();
    // canCreateOrWrite lets proposedFolder prefer a folder the installer can create or write to.
    m_places.applicationFolder =
        proposedFolder(m_package.header.defaultFolder, m_package.header.productName, m_folders,
                       m_currentDirectory, canCreateOrWrite);
    return base::Status::ok();
}

void CInstaller::setApplicationFolder(const std::string& folder)
{
    // "~" is resolved against the home folder and a relative path against the current directory.
    m_places.applicationFolder = absoluteFolder(folder, m_folders.home, m_currentDirectory);
}

std::string CInstaller::programPath() const
{
    const auto index = m_package.header.programIndex;
    // An out-of-range programIndex gives an empty path instead of indexing past the entries.
    return index < m_package.entries.size()
               ? joinPath(m_places.applicationFolder, m_package.entries[index].name)
               : std::string();
}

CopyOutcome CInstaller::copyFiles(CopyHost& host)
{
    // The file is closed after a copy, so a second call returns Stopped without copying.
    if (!m_file)
        return CopyOutcome::Stopped;
    const CopyOutcome outcome =
        installer::copyFiles(*m_file, m_package.entries, m_places, m_yesToAll, host);
    m_file.reset();
    return outcome;
}

void CInstaller::createShortcuts(const std::function<void(const std::string&)>& report) const
{
    const auto index = m_package.header.programIndex;
    // No shortcut is made when programIndex names no entry.
    if (index >= m_package.entries.size())
        return;
    const ShortcutPlan plan =
        desktopShortcutPlan(m_folders, m_places.applicationFolder, m_package.header.productName,
                            m_package.entries[index].name, m_package.header.startupShortcut != 0);
    installer::createShortcuts(plan, m_package.header.productName, report);
}

} // namespace installer
