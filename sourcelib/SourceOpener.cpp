// SPDX-License-Identifier: MIT
#include "sourcelib/SourceOpener.h"

#include "base/PathParts.h"
#include "base/Preferences.h"

namespace sourcelib {

platform::LaunchOutcome openSource(platform::Launcher& launcher, const SourceEntry& entry,
                                   const std::string& editorPath)
{
    // Each launch path below gets this folder as the working folder.
    const std::string folder = base::folderPart(entry.path);
    // Only an exact "txt" picks the text editor. Any other code, empty included, goes to the
    // associated application.
    if (entry.openWith != kOpenWithTextEditor)
        return launcher.openDocument(entry.path, folder);
    if (editorPath == base::kEditorNotepad)
        return launcher.openInTextEditor(entry.path, folder);
    return launcher.startProgram(editorPath, {entry.path}, folder);
}

std::string folderToExplore(const std::string& path)
{
    if (base::hasFolderPart(path))
        return base::folderPart(path);
    // With no folder part, a leading '/' means the root; otherwise ".", e.g. "notes.txt" gives
    // ".".
    return !path.empty() && path.front() == '/' ? "/" : ".";
}

platform::LaunchOutcome exploreFolderOf(platform::Launcher& launcher, const std::string& path)
{
    return launcher.openFolder(folderToExplore(path));
}

} // namespace sourcelib
